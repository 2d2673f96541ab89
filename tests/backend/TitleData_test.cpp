// Reading the title file: the shipped one loads, and malformed ones give a clear message.
#include "backend/TitleData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace backend {
namespace {

// The expected numbers are those of the shipped catalog file, so a change to its currencies,
// starter bundle, match rewards or season calendar has to be made here too. The later tests use
// small inline documents and do not depend on it.
TEST(TitleData, TheShippedTitleFileLoadsInOrder)
{
    std::string error;
    auto title = LoadTitleData(std::string(ZEPHON_CONTENT_DIR) + "/title/catalog.json", &error);
    ASSERT_TRUE(title) << error;
    EXPECT_EQ(title->catalogVersion, "Items");
    // The size is asserted, not just expected, because the next lines index both entries; going on
    // with fewer would read past the end.
    ASSERT_EQ(title->currencies.size(), 2u);
    EXPECT_EQ(title->currencies[0].code, "CN");
    EXPECT_EQ(title->currencies[0].initialBalance, 1000);
    EXPECT_EQ(title->currencies[1].initialBalance, 500);
    const CatalogItem* starter = title->FindItem("BUNDLE_STARTER");
    ASSERT_NE(starter, nullptr);
    // Both the bundle and its currency list may be absent, so both are tested before the double
    // dereference below.
    ASSERT_TRUE(starter->bundle && starter->bundle->bundledCurrencies);
    EXPECT_EQ(*starter->bundle->bundledCurrencies, (CurrencyAmounts{{"CN", 5000}, {"GM", 200}}));
    EXPECT_FALSE(title->FindItem("GROMMEK")->bundle);
    EXPECT_EQ(title->matchRewards.currency, "CN");
    EXPECT_EQ(title->matchRewards.perWin, 50u);
    EXPECT_EQ(title->matchRewards.dailyWinCap, 10u);
    EXPECT_EQ(title->matchRewards.consolation, 0u);
    // Seasons of four weeks from Monday 2027-01-04, 00:00 UTC.
    EXPECT_EQ(title->seasons.startsAt, 1'799'020'800'000);
    EXPECT_EQ(title->seasons.lengthDays, 28u);
    EXPECT_EQ(title->seasons.deviationIncrease, 100.0);
}

// Defaults work at two levels. The first document has no seasons section at all and still gets 28
// days; the second gives a start and a length but no deviationIncrease, which keeps its default of
// 100 beside the two values that were read.
TEST(TitleData, SeasonsTakeTheirDefaultsAndReadTheirStartAsAUtcDay)
{
    std::string error;
    auto title = ParseTitleData(R"({"catalogVersion":"Items","currencies":[{"code":"CN"}],"items":[]})", &error);
    ASSERT_TRUE(title) << error;
    EXPECT_EQ(title->seasons.lengthDays, 28u);
    title = ParseTitleData(R"({"catalogVersion":"Items","currencies":[{"code":"CN"}],"items":[],)"
                           R"("seasons":{"startDate":"2028-02-29","lengthDays":7}})",
                           &error);
    ASSERT_TRUE(title) << error;
    // 29 February 2028 is day 21,243 after 1 January 1970, and 21,243 times 86,400,000 ms gives
    // this number. A start read in local time would be off by the zone's offset.
    EXPECT_EQ(title->seasons.startsAt, 1'835'395'200'000);
    EXPECT_EQ(title->seasons.lengthDays, 7u);
    EXPECT_EQ(title->seasons.deviationIncrease, 100.0);
}

// The section is present but names only perWin, so the 7 must be taken while the cap and the
// currency fall back one by one; a parser that skipped defaults once the section exists would fail
// here.
TEST(TitleData, MatchRewardsTakeTheirDefaultsWhenTheTitleNamesNone)
{
    std::string error;
    auto title = ParseTitleData(
        R"({"catalogVersion":"Items","currencies":[{"code":"CN"}],"items":[],"matchRewards":{"perWin":7}})", &error);
    ASSERT_TRUE(title) << error;
    EXPECT_EQ(title->matchRewards.perWin, 7u);
    EXPECT_EQ(title->matchRewards.dailyWinCap, 10u);
    EXPECT_EQ(title->matchRewards.currency, "CN");
}

TEST(TitleData, MalformedTitleDocumentsNameTheirFault)
{
    // A valid currency list shared by the cases below it, so that parsing gets past the currencies
    // and reaches the fault the case is about. It carries no commas at its ends; each case adds
    // its own.
    const std::string currencies = R"("currencies":[{"code":"CN","initialBalance":10}])";
    struct Case {
        std::string text;
        const char* mentions;
    };
    // Each entry pairs a document with a piece of the message it must cause, not the whole text,
    // so wording around that piece may change. The date cases differ in kind: 2027-02-30 has the
    // right shape but is no real day, "4 Jan 2027" has the wrong shape, and 2027-01-04x is a good
    // date with a character left over.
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
        {R"({"catalogVersion":"Items",)" + currencies + R"(,"items":[],"matchRewards":{"currency":"GM"}})",
         "matchRewards.currency GM is not a currency"},
        {R"({"catalogVersion":"Items",)" + currencies + R"(,"items":[],"matchRewards":{"perWin":-1}})",
         "matchRewards.perWin"},
        {R"({"catalogVersion":"Items",)" + currencies + R"(,"items":[],"matchRewards":[]})", "matchRewards must be"},
        {R"({"catalogVersion":"Items",)" + currencies + R"(,"items":[],"seasons":{"startDate":"2027-02-30"}})",
         "seasons.startDate must be a date"},
        {R"({"catalogVersion":"Items",)" + currencies + R"(,"items":[],"seasons":{"startDate":"4 Jan 2027"}})",
         "seasons.startDate must be a date"},
        {R"({"catalogVersion":"Items",)" + currencies + R"(,"items":[],"seasons":{"startDate":"2027-01-04x"}})",
         "seasons.startDate must be a date"},
        {R"({"catalogVersion":"Items",)" + currencies + R"(,"items":[],"seasons":{"lengthDays":0}})", "seasons.lengthDays"},
        {R"({"catalogVersion":"Items",)" + currencies + R"(,"items":[],"seasons":{"deviationIncrease":-1}})",
         "seasons.deviationIncrease"},
        {R"({"catalogVersion":"Items",)" + currencies + R"(,"items":[],"seasons":"monthly"})", "seasons must be"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a message left by an earlier case cannot satisfy a
        // later one.
        std::string error;
        EXPECT_FALSE(ParseTitleData(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " gave: " << error;
    }
}

nlohmann::json ReadContent(const std::filesystem::path& file)
{
    std::ifstream in(file);
    // The last argument turns parse exceptions off, so broken JSON comes back as a discarded
    // value. Calling value() on that throws a type error, which still fails the test using it.
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(TitleData, TheShippedCatalogSellsTheRosterAndPricesEveryItemInTheTitlesCurrencies)
{
    const std::filesystem::path content = ZEPHON_CONTENT_DIR;
    std::string error;
    auto title = LoadTitleData(content / "title/catalog.json", &error);
    ASSERT_TRUE(title) << error;

    // Sets and maps are used because directory order is unspecified; the comparisons at the end
    // then depend on content alone.
    std::set<std::string> roster;
    for (const auto& file : std::filesystem::directory_iterator(content / "Character")) {
        if (file.path().extension() != ".json") continue;
        const auto entry = ReadContent(file.path());
        if (entry.value("itemType", "") == "CHARACTER") roster.insert(entry.value("charID", ""));
    }
    // Real-money prices in cents, as the store lists them in dollars ("0.99").
    std::map<std::string, std::uint32_t> storeCents;
    const auto products = ReadContent(content / "store/sandbox_products.json");
    for (const auto& product : products["products"]) {
        const std::string price = product["price"];
        const auto point = price.find('.');
        // Worked in whole cents to keep floating point out of it. "0.99" gives 0 * 100 + 99 = 99;
        // in "4.5" the fraction "5" is padded to "500" and cut to "50", giving 450.
        storeCents[product["id"]] = static_cast<std::uint32_t>(std::stoul(price.substr(0, point)) * 100
                                                               + std::stoul((price.substr(point + 1) + "00").substr(0, 2)));
    }

    std::set<std::string> characters;
    std::map<std::string, std::uint32_t> realMoney;
    for (const CatalogItem& item : title->items) {
        SCOPED_TRACE(item.itemId);
        // These two must be assertions: front() on an empty list is undefined, and the first tag
        // and first price decide every check that follows.
        ASSERT_FALSE(item.tags.empty());
        ASSERT_FALSE(item.prices.empty());
        const std::string& type = item.tags.front();
        const std::string& code = item.prices.front().first;
        if (type == "CHARACTER") {
            characters.insert(item.itemId);
            EXPECT_TRUE(code == "CN" || code == "GM" || code == "CS") << code;
            EXPECT_FALSE(item.bundle);
            // Characters carry no bundle, so they leave the loop before the bundle checks, which
            // would fail them.
            continue;
        }
        EXPECT_TRUE(type == "BUNDLE" || type == "COIN" || type == "GEM") << type;
        EXPECT_TRUE(code == "CN" || code == "GM" || code == "RM") << code;
        if (code == "RM") realMoney[item.itemId] = item.prices.front().second;
        ASSERT_TRUE(item.bundle && item.bundle->bundledCurrencies);
        for (const auto& [granted, amount] : *item.bundle->bundledCurrencies) {
            EXPECT_TRUE(title->FindCurrency(granted)) << granted;
            EXPECT_GT(amount, 0u) << granted;
        }
    }
    // Equality works both ways: a character file without a catalog item fails, and so does a
    // catalog character without a file.
    EXPECT_EQ(characters, roster);
    // The store sells exactly the real-money items, under their ids and at their price.
    EXPECT_EQ(realMoney, storeCents);
}

} // namespace
} // namespace backend
