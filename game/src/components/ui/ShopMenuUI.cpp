/*
 * Fills a row of shop slots from one catalog type and sends purchases on to the web manager. Setup
 * pairs each catalog entry with the asset of the same name, sorts the pairs and hands them to the
 * slots in order. A tap comes back through BuyCurrency_Event, which the menu hears only between
 * OnEnable and OnDisable.
 */
#include "game/components/ui/ShopMenuUI.h"

#include <algorithm>
#include <any>
#include <cstdint>
#include <memory>

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"
#include "game/common/EnumNames.h"
#include "game/managers/UserManager.h"
#include "game/web/UserWebManager.h"

namespace game {

using CatalogItemData = UserManagerData::CatalogItemData;

void ShopMenuUI::OnEnable() { AddEvents(); }
void ShopMenuUI::OnDisable() { RemoveEvents(); }

void ShopMenuUI::AddEvents()
{
    // Repeated calls must not connect twice, or one tap would send two purchases.
    if (!connections_.empty()) return;
    connections_.Add(ShopItemUI::BuyCurrency_Event.Connect<&ShopMenuUI::ShopItemUI_BuyCurrency_Event>(this));
}

void ShopMenuUI::RemoveEvents()
{
    connections_.DisconnectAll();
}

const Item_SO* ShopMenuUI::GetDataByID(const std::string& _id) const
{
    // Names are compared exactly, and the first match wins if two assets share one.
    for (const Item_SO* asset : shopDataItems)
        if (asset && asset->name == _id) return asset;
    return nullptr;
}

void ShopMenuUI::Setup(CommonData::ItemType _type)
{
    auto& catalog = UserManager::Get().listCatalogItems;
    // Without slots or a catalog list for this type, the slots stay as they are.
    if (shopItems.empty() || !catalog.contains(_type)) return;
    const std::vector<std::shared_ptr<CatalogItemData>>& entries = catalog.at(_type);

    struct Placed {
        std::shared_ptr<CatalogItemData> entry;
        const Item_SO* asset;
    };
    std::vector<Placed> sorted;
    for (const auto& entry : entries) {
        if (!entry) continue;
        const Item_SO* asset = GetDataByID(entry->itemID);
        // The order is written into the shared catalog entry itself, so other holders of the entry
        // see it too.
        if (asset)
            entry->order = asset->order;
        else
            engine::Debug::LogWarning(fmt::format("ShopMenuUI: no item asset named {0}; it goes last", entry->itemID));
        sorted.push_back({entry, asset});
    }
    // Entries with an asset come first, by ascending order, and those without one follow. Orders
    // 2, none, 1 become 1, 2, none. The stable sort keeps catalog order among equal orders and
    // among entries without an asset.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Placed& a, const Placed& b) {
        if ((a.asset == nullptr) != (b.asset == nullptr)) return b.asset == nullptr;
        return a.asset && a.entry->order < b.entry->order;
    });

    if (sorted.size() > shopItems.size())
        engine::Debug::LogWarning(fmt::format("ShopMenuUI: {0} {1} entries for {2} slots; the rest are not shown",
            sorted.size(), EnumName(_type), shopItems.size()));
    const std::size_t shown = std::min(sorted.size(), shopItems.size());
    for (std::size_t i = 0; i < shown; ++i) {
        ShopItemUI* slot = shopItems[i];
        // A null slot still uses up its position, so the entry at that index is not shown.
        if (!slot) continue;
        slot->gameObject().SetName(sorted[i].entry->itemID);
        slot->Setup(sorted[i].entry, sorted[i].asset);
    }
}

void ShopMenuUI::ShopItemUI_BuyCurrency_Event(const Payload* obj)
{
    const auto bought = ShopItemUI::BuyCurrency_Event.Read(obj);
    if (!bought || !bought.get<0>()) return;
    const CatalogItemData& d = *bought.get<0>();
    // The price is read with front(), which needs a non-empty list.
    if (d.itemPrice.empty()) {
        engine::Debug::LogWarning(fmt::format("ShopMenuUI: {0} has no price; nothing to buy", d.itemID));
        return;
    }
    const auto& [code, price] = d.itemPrice.front();
    const auto signedPrice = static_cast<std::int32_t>(price);
    engine::Debug::Log(fmt::format(
        "<color=white>ShopItemUI_BuyCurrency_Event</color> {0} {1} {2}", d.itemID, code, signedPrice));
    UserWebManager::Get().AddPlayerInventory(d.itemID, code, signedPrice);
}

void ShopMenuUI::RemapReferences(const engine::ReferenceMap& map)
{
    // Only the slots are remapped; shopDataItems points to assets rather than to objects of the
    // menu.
    for (auto& slot : shopItems) map.Remap(slot);
}

} // namespace game
