// Says so when a purchase or an unlock goes through: a short confirmation naming the item
// granted, with its picture, and the purchase sound; a purchase that fails sounds the error
// (the main view shows its message on the feedback board).
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/resources/Sprite.h"
#include "engine/scene/Component.h"
#include "game/common/CustomEvent.h"
#include "game/common/SubscribingComponent.h"
#include "game/data/Item_SO.h"
#include "game/managers/UserManagerData.h"

namespace game {

class ToastUI;

class PurchaseConfirmationUI final : public engine::ComponentBase<PurchaseConfirmationUI, SubscribingComponent> {
public:
    ToastUI* toast = nullptr;
    engine::AudioSource* purchaseSound = nullptr;
    engine::AudioSource* errorSound = nullptr;
    // The shop's item assets, for the pictures of what the shops sell (matched by name).
    std::vector<const Item_SO*> shopDataItems;

    // The message for an item: a character is unlocked, anything else is added.
    static std::string Message(const std::string& _itemName, bool _character);

    // Payload: element 0 the catalog entry asked for.
    void PurchaseCharacterUI_BuyCharacter_Event(const Payload* obj);
    void ShopItemUI_BuyCurrency_Event(const Payload* obj);
    // Payload: element 0 the product id the backend granted.
    void IAPEconomyManager_PurchaseGranted_Event(const Payload* obj);
    // Payload: element 0 success.
    void UserWebManager_BuyItemComplete_Event(const Payload* obj);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;

private:
    void Remember(const Payload* obj);
    // The message and picture for a catalog entry.
    void Describe(const UserManagerData::CatalogItemData& entry);

    // What the purchase last asked for grants.
    std::string message_;
    const engine::Sprite* icon_ = nullptr;
    // A store purchase's grant names its own product: a pending payment may clear long after
    // other purchases were asked for, even at a later start.
    std::string grantedId_;

};

} // namespace game
