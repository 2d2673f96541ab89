// The insertion-ordered map that wallets, prices and the roster are kept in.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/OrderedMap.h"

using engine::OrderedMap;

namespace {

// Collects the keys by plain iteration, so comparing its result checks the order of enumeration
// and not just which keys are present.
std::vector<std::string> Keys(const OrderedMap<std::string, int>& map)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
}

} // namespace

TEST(OrderedMap, EnumeratesInTheOrderKeysWereFirstWritten)
{
    OrderedMap<std::string, int> wallet;
    wallet.Set("GM", 5);
    wallet.insert_or_assign(std::string("CN"), 100);
    // The three entries are written in three different ways, and each appends a new key at the
    // end.
    wallet["RM"] = 1;
    // Overwriting keeps the key where it was.
    wallet.Set("GM", 7);
    // The new value for "CN" replaces 100 in place. Had the overwrite moved keys, the order would
    // be RM, GM, CN.
    wallet.insert_or_assign("CN", 120);
    EXPECT_EQ(Keys(wallet), (std::vector<std::string>{"GM", "CN", "RM"}));
    EXPECT_EQ(wallet.at("GM"), 7);
    EXPECT_EQ(wallet.at("CN"), 120);
    EXPECT_EQ(wallet.front().first, "GM");
    EXPECT_EQ(wallet.size(), 3u);
}

TEST(OrderedMap, AListGivenTwiceTheSameKeyKeepsItsFirstPlaceAndLastValue)
{
    // The third pair finds "CN" already at the front and changes its value from 1 to 3; no third
    // entry is made.
    const OrderedMap<std::string, int> prices{{"CN", 1}, {"GM", 2}, {"CN", 3}};
    EXPECT_EQ(Keys(prices), (std::vector<std::string>{"CN", "GM"}));
    EXPECT_EQ(prices.at("CN"), 3);
}

TEST(OrderedMap, AddNeverReplacesAndIndexingAppendsADefault)
{
    OrderedMap<std::string, int> roster;
    EXPECT_TRUE(roster.Add("ZEPHONAR", 1));
    // A refused Add returns false and leaves the stored value at 1, unlike Set, which would
    // overwrite it.
    EXPECT_FALSE(roster.Add("ZEPHONAR", 2));
    EXPECT_EQ(roster.at("ZEPHONAR"), 1);
    // Merely reading a missing key by index inserts it with the value 0, as the key list below
    // shows. Use find, contains or at when the map mustn't grow.
    EXPECT_EQ(roster["GROMMEK"], 0);
    EXPECT_EQ(Keys(roster), (std::vector<std::string>{"ZEPHONAR", "GROMMEK"}));
}

TEST(OrderedMap, MissingKeysAreFoundNowhereAndErasingKeepsTheOthersInOrder)
{
    OrderedMap<std::string, int> map{{"A", 1}, {"B", 2}, {"C", 3}};
    EXPECT_EQ(map.find("Z"), map.end());
    EXPECT_FALSE(map.contains("Z"));
    // Unlike indexing, at throws for a missing key and adds nothing.
    EXPECT_THROW((void)map.at("Z"), std::out_of_range);
    EXPECT_FALSE(map.erase("Z"));

    // Removing from the middle closes the gap without moving the last entry into it, and the
    // return value tells whether the key was there.
    EXPECT_TRUE(map.erase("B"));
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"A", "C"}));
    // Looked up by a view of the key, without making a string.
    EXPECT_TRUE(map.contains(std::string_view("C")));

    map.clear();
    EXPECT_TRUE(map.empty());
}

TEST(OrderedMap, MapsAreEqualOnlyWithTheSameEntriesInTheSameOrder)
{
    using Map = OrderedMap<std::string, int>;
    // The extra parentheses keep the commas inside the braces from being taken as separators
    // between the macro's arguments.
    EXPECT_EQ((Map{{"CN", 1}, {"GM", 2}}), (Map{{"CN", 1}, {"GM", 2}}));
    // The same pairs in another order are unequal, so two wallets filled in different orders don't
    // compare equal.
    EXPECT_NE((Map{{"CN", 1}, {"GM", 2}}), (Map{{"GM", 2}, {"CN", 1}}));
    EXPECT_NE((Map{{"CN", 1}}), (Map{{"CN", 2}}));
}
