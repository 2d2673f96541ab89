// One shop menu (bundles, coin packs or gem packs): fills its fixed slots from the catalog in
// the order of the entries' item assets, and while shown turns a slot's buy tap into a purchase.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/common/CommonData.h"
#include "game/common/CustomEvent.h"
#include "game/common/SubscribingComponent.h"
#include "game/components/ui/ShopItemUI.h"
#include "game/data/Item_SO.h"

namespace game {

class ShopMenuUI final : public engine::ComponentBase<ShopMenuUI, SubscribingComponent> {
public:
    std::vector<ShopItemUI*> shopItems;          // the slots, in display order
    std::vector<const Item_SO*> shopDataItems;   // this menu's item assets, named by catalog item id

    // Fills the slots with the catalog entries of _type, ordered by their item assets' `order`
    // (written into the entries). Entries without an item asset come after the others, in
    // catalog order; entries beyond the last slot are not shown.
    void Setup(CommonData::ItemType _type);
    // The first item asset named _id; null when none is.
    const Item_SO* GetDataByID(const std::string& _id) const;
    void AddEvents();
    void RemoveEvents();
    // obj[0] the catalog entry to buy (std::shared_ptr<UserManagerData::CatalogItemData>).
    void ShopItemUI_BuyCurrency_Event(const Payload* obj);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace game
