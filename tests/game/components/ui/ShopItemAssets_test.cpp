// The shipped shop item assets against the title's catalog: every shop entry has its picture
// and a place on its menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "game/data/Item_SO.h"

namespace {

// Shop entries of the catalog by item id, with the type their first tag names.
std::map<std::string, std::string> CatalogShopEntries()
{
    // ZEPHON_CONTENT_DIR is a macro, so the path is fixed at build time and does not depend on the
    // working directory.
    std::ifstream in(std::filesystem::path(ZEPHON_CONTENT_DIR) / "title/catalog.json");
    const auto catalog = nlohmann::json::parse(in);
    std::map<std::string, std::string> entries;
    for (const auto& item : catalog.at("items")) {
        const std::string tag = item.at("Tags").at(0).get<std::string>();
        // Only the first tag decides. An item tagged otherwise is left out of the map, so no shop
        // asset is expected for it.
        if (tag == "BUNDLE" || tag == "COIN" || tag == "GEM") entries[item.at("ItemId").get<std::string>()] = tag;
    }
    return entries;
}

std::string Lower(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

TEST(ShopItemAssets, EveryShopEntryOfTheCatalogHasAnAssetWithItsPictureAndADistinctPlace)
{
    engine::HostSettings settings;
    settings.contentRoot = ZEPHON_CONTENT_DIR;
    // LoadAll takes no engine argument, so an engine with the content root set has to exist before
    // the assets are asked for.
    engine::Engine engine(settings, {});
    const auto assets = engine::Resources::LoadAll<game::Item_SO>("Shop/");
    const auto entries = CatalogShopEntries();
    // With no entries the loop below would check nothing and still pass.
    ASSERT_FALSE(entries.empty());

    std::map<std::string, const game::Item_SO*> byName;
    for (const game::Item_SO* asset : assets) byName[asset->name] = asset;
    std::map<std::string, std::set<std::int32_t>> ordersByType;
    for (const auto& [id, type] : entries) {
        // Has to stop the test here: byName.at(id) would throw for a missing name.
        ASSERT_TRUE(byName.contains(id)) << id;
        const game::Item_SO& asset = *byName.at(id);
        ASSERT_NE(asset.icon, nullptr) << id;
        EXPECT_EQ(asset.icon->name, "shop/" + Lower(id));
        // insert().second is false when the order is already in that type's set. Sets are kept per
        // type, so a COIN and a GEM entry may both have order 1.
        EXPECT_TRUE(ordersByType[type].insert(asset.order).second) << id << " shares its place on the " << type << " menu";
    }
    // The loop found each entry among the names, so equal sizes mean no name is left over.
    EXPECT_EQ(byName.size(), entries.size()) << "an asset names no shop entry of the catalog";
}
