// One slot of a shop menu: the entry's name, the currency it grants, its picture and a buy
// button with the price in coins, gems or dollars. A buy tap is announced on BuyCurrency_Event.
#pragma once

#include <memory>

#include "engine/resources/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/common/CustomEvent.h"
#include "game/data/Item_SO.h"
#include "game/managers/UserManagerData.h"

namespace game {

class ShopItemUI final : public engine::ComponentBase<ShopItemUI> {
public:
    using CatalogItemData = UserManagerData::CatalogItemData;

    engine::ui::Label* itemNameTxt = nullptr;
    engine::ui::Label* itemValueTxt = nullptr; // tinted by the granted currency
    engine::ui::Image* icon = nullptr;
    engine::ui::Image* buyButtonIcon = nullptr;
    engine::ui::Label* buyButtonLabel = nullptr;
    const engine::Sprite* coinSprite = nullptr;
    const engine::Sprite* gemSprite = nullptr;
    // The catalog entry in the slot; none until Setup.
    std::shared_ptr<CatalogItemData> data;

    // Payload: element 0 `data` itself (std::shared_ptr<UserManagerData::CatalogItemData>). One
    // channel for every slot.
    static inline EventChannel<ShopItemUI, std::shared_ptr<CatalogItemData>> BuyCurrency_Event;

    // Shows _data in the slot; _itemData, when set, gives the picture.
    void Setup(std::shared_ptr<CatalogItemData> _data, const Item_SO* _itemData);
    // The tap handler of the buy button; a slot that was never set up sells nothing.
    void BuyButton_Click();

    void RemapReferences(const engine::ReferenceMap& map) override;
};

} // namespace game
