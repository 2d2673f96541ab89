// The purchase confirmation.
#include "game/views/menu/PurchaseConfirmationUI.h"

#include <any>
#include <memory>
#include <utility>

#include "engine/scene/ReferenceMap.h"
#include "game/components/ui/PurchaseCharacterUI.h"
#include "game/components/ui/ShopItemUI.h"
#include "components/ui/ToastUI.h"
#include "game/managers/ContentManager.h"
#include "game/managers/UserManager.h"
#include "game/web/IAPEconomyManager.h"
#include "game/web/UserWebManager.h"

namespace game {

namespace {

using CatalogItemData = UserManagerData::CatalogItemData;

// Both purchase channels hand over the player state's own record.
const CatalogItemData* EntryIn(const Payload* obj)
{
    // Requests from the currency channel are read through the character channel too, so both must
    // carry the same payload type. An unreadable payload gives null, and the last description
    // stays.
    const auto request = PurchaseCharacterUI::BuyCharacter_Event.Read(obj);
    return request ? request.get<0>().get() : nullptr;
}

// The catalog's record of a store product, whichever its type.
const CatalogItemData* CatalogEntry(const std::string& _itemID)
{
    // Searches the records of every type and returns the first match. The pointer belongs to the
    // player state, so it is used at once and not kept.
    for (const auto& [type, records] : UserManager::Get().listCatalogItems)
        for (const auto& record : records)
            if (record && record->itemID == _itemID) return record.get();
    return nullptr;
}

} // namespace

std::string PurchaseConfirmationUI::Message(const std::string& _itemName, bool _character)
{
    return _itemName + (_character ? " unlocked" : " added");
}

void PurchaseConfirmationUI::Start()
{
    // A buy request arrives first and is only described; the sound and the toast wait for the
    // completion, which carries the outcome.
    connections_.Add(
        PurchaseCharacterUI::BuyCharacter_Event.Connect<&PurchaseConfirmationUI::PurchaseCharacterUI_BuyCharacter_Event>(this),
        ShopItemUI::BuyCurrency_Event.Connect<&PurchaseConfirmationUI::ShopItemUI_BuyCurrency_Event>(this),
        IAPEconomyManager::PurchaseGranted_Event.Connect<&PurchaseConfirmationUI::IAPEconomyManager_PurchaseGranted_Event>(this),
        UserWebManager::BuyItemComplete_Event.Connect<&PurchaseConfirmationUI::UserWebManager_BuyItemComplete_Event>(this));
}

void PurchaseConfirmationUI::Remember(const Payload* obj)
{
    if (const CatalogItemData* entry = EntryIn(obj)) Describe(*entry);
}

void PurchaseConfirmationUI::Describe(const CatalogItemData& entry)
{
    const auto& roster = ContentManager::Get().characterList;
    const auto character = roster.find(entry.itemID);
    const bool isCharacter = entry.itemType == CommonData::ItemType::CHARACTER;
    // Cleared first, so an entry without a picture doesn't show the one from the previous
    // purchase.
    icon_ = nullptr;
    if (isCharacter && character != roster.end() && character->second) icon_ = character->second->avatar;
    // Items other than characters take their icon from the shop asset whose name equals the item's
    // ID; if several match, the last one counts.
    for (const Item_SO* asset : shopDataItems)
        if (!isCharacter && asset && asset->name == entry.itemID) icon_ = asset->icon;
    // An entry without a name is shown by its ID, so the message is never left without a subject.
    message_ = Message(entry.itemName.empty() ? entry.itemID : entry.itemName, isCharacter);
}

void PurchaseConfirmationUI::PurchaseCharacterUI_BuyCharacter_Event(const Payload* obj) { Remember(obj); }

void PurchaseConfirmationUI::ShopItemUI_BuyCurrency_Event(const Payload* obj) { Remember(obj); }

void PurchaseConfirmationUI::IAPEconomyManager_PurchaseGranted_Event(const Payload* obj)
{
    const auto granted = IAPEconomyManager::PurchaseGranted_Event.Read(obj);
    // Held until the next completion, so the grant has to be announced before it to have an
    // effect.
    grantedId_ = granted ? granted.get<0>() : std::string();
}

void PurchaseConfirmationUI::UserWebManager_BuyItemComplete_Event(const Payload* obj)
{
    // A grant of the store names what completed; the next outcome is of a new purchase again.
    const std::string grantedId = std::exchange(grantedId_, std::string());
    // A granted product replaces whatever the last buy request described; an ID the catalog
    // doesn't hold leaves that description in place.
    if (const CatalogItemData* entry = grantedId.empty() ? nullptr : CatalogEntry(grantedId)) Describe(*entry);
    const auto outcome = UserWebManager::BuyItemComplete_Event.Read(obj);
    // An outcome that can't be read is treated as a failed purchase: the error sound plays and no
    // toast appears.
    if (!outcome || !outcome.get<0>()) {
        if (errorSound) errorSound->Play();
        return;
    }
    if (purchaseSound) purchaseSound->Play();
    // The message is empty until a purchase has been described, and then a success is only heard.
    if (toast && !message_.empty()) toast->Show(message_, icon_);
}

void PurchaseConfirmationUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(toast);
    map.Remap(purchaseSound);
    map.Remap(errorSound);
}

} // namespace game
