// Reading the title file: the shipped one loads, and malformed ones give a clear message.
#include "backend/TitleData.h"

#include <gtest/gtest.h>

namespace backend {
namespace {

TEST(TitleData, TheShippedTitleFileLoadsInOrder)
{
    std::string error;
    auto title = LoadTitleData(std::string(ZEPHON_CONTENT_DIR) + "/title/catalog.json", &error);
    ASSERT_TRUE(title) << error;
    EXPECT_EQ(title->catalogVersion, "Items");
    ASSERT_EQ(title->currencies.size(), 2u);
    EXPECT_EQ(title->currencies[0].code, "CN");
    EXPECT_EQ(title->currencies[0].initialBalance, 1000);
    EXPECT_EQ(title->currencies[1].initialBalance, 500);
    const CatalogItem* starter = title->FindItem("BUNDLE_STARTER");
    ASSERT_NE(starter, nullptr);
    ASSERT_TRUE(starter->bundle && starter->bundle->bundledCurrencies);
    EXPECT_EQ(*starter->bundle->bundledCurrencies, (CurrencyAmounts{{"CN", 5000}, {"GM", 200}}));
    EXPECT_FALSE(title->FindItem("GROMMEK")->bundle);
}

TEST(TitleData, MalformedTitleDocumentsNameTheirFault)
{
    const std::string currencies = R"("currencies":[{"code":"CN","initialBalance":10}])";
    struct Case {
        std::string text;
        const char* mentions;
    };
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "JSON object"},
        {R"({"currencies":[],"items":[]})", "catalogVersion"},
        {R"({"catalogVersion":"Items","items":[]})", "currencies"},
        {R"({"catalogVersion":"Items",)" + currencies + "}", "items"},
        {R"({"catalogVersion":"Items","currencies":[{"code":"CN","initialBalance":-1}],"items":[]})", "initialBalance"},
        {R"({"catalogVersion":"Items","currencies":[{"code":"CN"},{"code":"CN"}],"items":[]})", "twice"},
        {R"({"catalogVersion":"Items",)" + currencies + R"(,"items":[{"DisplayName":"x"}]})", "ItemId"},
        {R"({"catalogVersion":"Items",)" + currencies + R"(,"items":[{"ItemId":"A"},{"ItemId":"A"}]})", "twice"},
        {R"({"catalogVersion":"Items",)" + currencies + R"(,"items":[{"ItemId":"A","Tags":"COIN"}]})", "Tags"},
        {R"({"catalogVersion":"Items",)" + currencies
             + R"(,"items":[{"ItemId":"A","VirtualCurrencyPrices":{"CN":-5}}]})",
         "VirtualCurrencyPrices.CN"},
        {R"({"catalogVersion":"Items",)" + currencies
             + R"(,"items":[{"ItemId":"A","VirtualCurrencyPrices":{"CN":1.5}}]})",
         "VirtualCurrencyPrices.CN"},
        {R"({"catalogVersion":"Items",)" + currencies
             + R"(,"items":[{"ItemId":"A","Bundle":{"BundledVirtualCurrencies":{"XX":5}}}]})",
         "not a currency of the title"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseTitleData(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " gave: " << error;
    }
}

} // namespace
} // namespace backend
