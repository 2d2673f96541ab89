// The store console's product list: the shipped one reads, a damaged one is refused whole.
#include "store/SandboxProductList.h"

#include <gtest/gtest.h>

using store::Decimal;
using store::SandboxProductList;

// Reads the product list shipped with the content, then a row of damaged ones and a path that does
// not exist; a list is either accepted whole or refused with an error text.
TEST(SandboxProductList, ShippedListReadsWithExactPrices)
{
    std::string error;
    auto list = SandboxProductList::Load(std::filesystem::path(ZEPHON_CONTENT_DIR) / "store/sandbox_products.json", error);
    ASSERT_TRUE(list) << error;
    EXPECT_EQ(list->currency, "USD");
    const auto* gems = list->Find("GEM_PACK_S");
    ASSERT_NE(gems, nullptr);
    EXPECT_EQ(gems->price, *Decimal::Parse("1.99"));
    EXPECT_EQ(gems->title, "Handful of Gems");
    EXPECT_EQ(store::FormatLocalizedPrice(list->currency, gems->price), "$1.99");
}

TEST(SandboxProductList, DamagedListIsRefusedWithAReason)
{
    // The faults lie at each level: the text, the root, the currency (absent or in lower case),
    // the products array, and single entries with no id, a numeric or negative price, a repeated
    // id, a title that is no text, or no object at all.
    const char* cases[] = {
        "",
        "{not json",
        "[]",
        R"({"products": []})",
        R"({"currency": "usd", "products": []})",
        R"({"currency": "USD"})",
        R"({"currency": "USD", "products": [{"title": "No id", "price": "1.00"}]})",
        R"({"currency": "USD", "products": [{"id": "A", "price": 1.99}]})",
        R"({"currency": "USD", "products": [{"id": "A", "price": "-1"}]})",
        R"({"currency": "USD", "products": [{"id": "A", "price": "1.99"}, {"id": "A", "price": "2"}]})",
        R"({"currency": "USD", "products": [{"id": "A", "price": "1.99", "title": 7}]})",
        R"({"currency": "USD", "products": [3]})",
    };
    for (const char* text : cases) {
        std::string error;
        EXPECT_FALSE(SandboxProductList::Parse(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(SandboxProductList, MissingFileIsRefused)
{
    std::string error;
    EXPECT_FALSE(SandboxProductList::Load("/nonexistent/products.json", error));
    // The error has to name the path, so that a wrongly configured location can be recognised from
    // the message.
    EXPECT_NE(error.find("/nonexistent/products.json"), std::string::npos);
}
