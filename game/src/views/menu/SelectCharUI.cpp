// The character selection screen.
#include "game/views/menu/SelectCharUI.h"

#include <algorithm>
#include <any>
#include <locale>
#include <memory>
#include <tuple>

#include "engine/log/Log.h"
#include "engine/scene/ReferenceMap.h"
#include "game/common/EnumNames.h"
#include "game/components/ui/CharButtonUI.h"
#include "game/components/ui/CharPoseButtonUI.h"
#include "game/components/ui/CharPoseSelectBarUI.h"
#include "game/components/ui/CharSelectBarUI.h"
#include "game/components/ui/PurchaseCharacterUI.h"
#include "game/components/ui/ShopMenuUI.h"
#include "game/managers/ContentManager.h"
#include "game/managers/UserManager.h"
#include "game/web/UserWebManager.h"

namespace game {

namespace {

using CommonData::CombatType;
using CommonData::ItemType;
using CatalogItemData = UserManagerData::CatalogItemData;

// Keeps the selection screen in step with the strip of tiles: the centred tile's id becomes
// currentChar, and its roster entry decides whether the character card, a shop menu or neither is
// drawn. Tile events end in SelectCharModel, which raises SelectChar_Event and then refreshes the
// panels. Item updates redraw the current selection, and purchase requests are passed on to the
// web manager. Events are connected only between OnEnable and OnDisable, so FollowStrip has to
// catch up on whatever moved in between. The play buttons hand currentChar to the user manager.
void Show(engine::GameObject* object, bool _show)
{
    // An unset reference is skipped, so one missing panel doesn't stop the rest of a refresh.
    if (object) object->SetActive(_show);
}

const Character_SO* RosterEntry(const std::string& _id)
{
    // An unknown id gives null instead of an exception, and each caller tests for it. The entry
    // stays the property of the content manager's list.
    const auto& roster = ContentManager::Get().characterList;
    const auto it = roster.find(_id);
    return it == roster.end() ? nullptr : it->second;
}

std::string UpperCase(const std::string& text)
{
    // This overload of toupper takes the char itself with a locale, so negative char values need
    // no cast. It works one char at a time: "Anna" becomes "ANNA", but a letter stored in several
    // bytes isn't converted as a whole.
    const std::locale locale;
    std::string out = text;
    for (char& c : out) c = std::toupper(c, locale);
    return out;
}

// The catalog entry a purchase panel hands over: the player state's own record.
const CatalogItemData* CatalogItemIn(const Payload* obj)
{
    // Null comes back both for a payload that can't be read as this event and for one that carries
    // an empty pointer; the purchase handler treats the two alike.
    const auto request = PurchaseCharacterUI::BuyCharacter_Event.Read(obj);
    return request ? request.get<0>().get() : nullptr;
}

} // namespace

void SelectCharUI::OnEnable()
{
    // Connected before the strip is consulted, so a selection made from here on arrives as an
    // event and an earlier one is picked up by FollowStrip.
    AddEvents();
    FollowStrip();
}

void SelectCharUI::OnDisable() { RemoveEvents(); }


void SelectCharUI::Start()
{
    // The strip has to be set up before currentChar is tested below, since an empty id is taken to
    // mean that nothing was selected.
    Setup();
    SetupInteractionModeButton(CombatType::PHOTO);
    // A strip with nothing to select (no character on sale) leaves the card without an entry.
    if (currentChar.empty()) ShowNoEntry();
}

void SelectCharUI::FollowStrip()
{
    // While the screen was hidden the strip may have moved (the header's shop buttons centre a
    // tile from the arena panel); the screen shows whatever stands in the centre.
    if (!charSelectBarUI) return;
    const auto& buttons = charSelectBarUI->charButtonList;
    const int index = charSelectBarUI->currentCharIndex;
    // The index is checked against the list because the strip may not have been filled yet; with
    // no tile at that place the current selection stays.
    if (index < 0 || index >= static_cast<int>(buttons.size()) || !buttons[index]) return;
    // Tiles are named after the id they stand for, so the object's name serves directly as the
    // roster key.
    const std::string& centred = buttons[index]->gameObject().name();
    if (centred != currentChar) SelectCharModel(centred);
}

void SelectCharUI::Open() { gameObject().SetActive(true); }

void SelectCharUI::Close() { gameObject().SetActive(false); }

void SelectCharUI::Setup()
{
    if (charSelectBarUI) charSelectBarUI->Setup();
    SetupShopMenu();
}

void SelectCharUI::SetupShopMenu()
{
    if (bundleMenu) bundleMenu->Setup(ItemType::BUNDLE);
    if (coinMenu) coinMenu->Setup(ItemType::COIN);
    if (gemMenu) gemMenu->Setup(ItemType::GEM);
}

void SelectCharUI::AddEvents()
{
    connections_.Add(
        UserManager::UpdatedItems_Event.Connect<&SelectCharUI::UserManager_UpdatedItems_Event>(this),
        CharSelectBarUI::CharSelect_Event.Connect<&SelectCharUI::CharSelectBarUI_CharSelect_Event>(this),
        PurchaseCharacterUI::BuyCharacter_Event.Connect<&SelectCharUI::PurchaseCharacterUI_BuyCharacter_Event>(this),
        CharPoseButtonUI::Select_Event.Connect<&SelectCharUI::CharPoseButtonUI_Select_Event>(this));
}

void SelectCharUI::RemoveEvents()
{
    // Drops the whole group made in AddEvents; without it, each enabling would add a second set of
    // handlers.
    connections_.DisconnectAll();
}

void SelectCharUI::CharSelectBarUI_CharSelect_Event(const Payload* obj)
{
    if (const auto selected = CharSelectBarUI::CharSelect_Event.Read(obj)) SelectCharModel(selected.get<0>());
}

void SelectCharUI::SelectCharModel(const std::string& _id)
{
    engine::Debug::Log("SelectCharModel: " + _id);
    // Selecting the same id again ends here, so neither the model event nor the panels are
    // repeated. Refreshing an unchanged selection has to go through RefreshModelInfoUI instead.
    if (_id == currentChar) return;

    const Character_SO* entry = RosterEntry(_id);
    if (!entry) {
        // Forgetting the id keeps the play buttons from using the previous character, and lets
        // that character be selected again without being taken for a repeat.
        currentChar.clear();
        // An empty id with a null model tells listeners that no character is on display. The cast
        // gives the tuple the same pointer type as a real selection; a bare nullptr would make it
        // a different tuple type.
        SelectChar_Event.Raise([] { return std::tuple(std::string(), static_cast<const engine::GameObject*>(nullptr)); });
        ShowNoEntry();
        return;
    }
    // Stored before the event is raised, so a listener that looks at this screen finds the new id,
    // and the ownership test in RefreshModelInfoUI uses it too.
    currentChar = _id;
    const ItemType t = entry->itemType;
    if (t == ItemType::CHARACTER)
        SelectChar_Event.Raise([&] { return std::tuple(_id, entry->menuModel); });
    else
        SelectChar_Event.Raise([] { return std::tuple(std::string(), static_cast<const engine::GameObject*>(nullptr)); });
    RefreshModelInfoUI(t, currentChar);
}

void SelectCharUI::RefreshModelInfoUI(ItemType _type, const std::string& _id)
{
    // Shop tiles share the strip with characters but have no card: the lock is hidden, the
    // matching menu opened and the rest skipped.
    if (_type != ItemType::CHARACTER) {
        Show(lockedIcon, false);
        OpenShopMenu(_type);
        UpdateArrows();
        return;
    }
    const Character_SO* entry = RosterEntry(_id);
    if (!entry) {
        ShowNoEntry();
        return;
    }
    Show(shopInfoCanvas, false);
    if (rarityLabel) {
        rarityLabel->text = std::string(EnumName(entry->charRarity));
        const auto& colors = CommonData::CharacterSetup::rarityColor();
        // A rarity without a colour of its own leaves the label in the colour it had before.
        if (const auto it = colors.find(entry->charRarity); it != colors.end()) rarityLabel->color = it->second;
    }
    if (charNameLabel) charNameLabel->text = UpperCase(entry->charName);
    Show(characterInfoCanvas, true);

    const auto& items = *UserManager::Get().playerItems;
    // Ownership is decided by finding the id in the player's items. An owned character shows the
    // play buttons; any other shows the lock and the purchase panel, so the two states exclude
    // each other.
    const bool owned = std::find(items.begin(), items.end(), currentChar) != items.end();
    Show(lockedIcon, !owned);
    Show(playGameContainer, owned);
    if (purchaseGameUI) purchaseGameUI->Setup(!owned, _id);
    if (charPoseSelectBarUI) charPoseSelectBarUI->Setup(currentChar);
    UpdateArrows();
}

void SelectCharUI::ShowNoEntry()
{
    // Nothing to draw from: neither a card nor a shop, only the carousel to move on with.
    Show(characterInfoCanvas, false);
    Show(shopInfoCanvas, false);
    Show(lockedIcon, false);
    Show(playGameContainer, false);
    if (purchaseGameUI) purchaseGameUI->Setup(false, currentChar);
    UpdateArrows();
}

void SelectCharUI::UpdateArrows()
{
    // With five tiles, index 0 shows only the right arrow, index 4 only the left and index 2 both.
    // An empty strip at index 0 shows neither, since 0 is not below -1.
    if (!charSelectBarUI) return;
    const int index = charSelectBarUI->currentCharIndex;
    const int count = static_cast<int>(charSelectBarUI->charButtonList.size());
    Show(leftArrowButton, index > 0);
    Show(rightArrowButton, index < count - 1);
}

void SelectCharUI::OpenShopMenu(ItemType _menu)
{
    Show(characterInfoCanvas, false);
    // Each menu is switched by the same comparison, so opening one closes the other two.
    if (bundleMenu) Show(&bundleMenu->gameObject(), _menu == ItemType::BUNDLE);
    if (coinMenu) Show(&coinMenu->gameObject(), _menu == ItemType::COIN);
    if (gemMenu) Show(&gemMenu->gameObject(), _menu == ItemType::GEM);
    Show(shopInfoCanvas, true);
}

void SelectCharUI::ChangeIndex_Click(int _index)
{
    if (charSelectBarUI) charSelectBarUI->CharacterSelectMoveByIndex(_index);
}

void SelectCharUI::SetupInteractionModeButton(CombatType _type)
{
    if (charSelectBarUI) Show(&charSelectBarUI->gameObject(), _type == CombatType::PHOTO);
    if (charPoseSelectBarUI) Show(&charPoseSelectBarUI->gameObject(), _type == CombatType::COMBAT);
}

void SelectCharUI::CombatMode_Click() { SetupInteractionModeButton(CombatType::PHOTO); }

void SelectCharUI::PhotoMode_Click() { SetupInteractionModeButton(CombatType::COMBAT); }

void SelectCharUI::OpenCoinShop()
{
    // The shop tiles carry the enum's name as their id, so the strip can be moved to a shop as to
    // any character. The panel follows through the selection event, or through FollowStrip if this
    // screen is disabled.
    if (charSelectBarUI) charSelectBarUI->CharacterSelectMoveByID(std::string(EnumName(ItemType::COIN)));
}

void SelectCharUI::OpenGemShop()
{
    if (charSelectBarUI) charSelectBarUI->CharacterSelectMoveByID(std::string(EnumName(ItemType::GEM)));
}

bool SelectCharUI::ShowsCharacter() const
{
    // Guards the play buttons: a shop tile or a missing entry has no character to start a match
    // with.
    const Character_SO* entry = RosterEntry(currentChar);
    if (entry && entry->itemType == ItemType::CHARACTER) return true;
    engine::Debug::LogWarning("SelectCharUI: no character is on display to play with");
    return false;
}

void SelectCharUI::SelectCombatChar_Click()
{
    if (!ShowsCharacter()) return;
    SelectCharBattleSound();
    // Both combat buttons write this flag before setting up the character, so a value left from an
    // earlier choice can't carry over.
    UserManager::Get().rewardedMatch = false;
    UserManager::Get().SetupPlayerChar(currentChar, CombatType::COMBAT);
}

void SelectCharUI::SelectRewardedChar_Click()
{
    if (!ShowsCharacter()) return;
    SelectCharBattleSound();
    UserManager::Get().rewardedMatch = true;
    UserManager::Get().SetupPlayerChar(currentChar, CombatType::COMBAT);
}

void SelectCharUI::SelectPhotoMode_Click()
{
    if (!ShowsCharacter()) return;
    UserManager::Get().SetupPlayerChar(currentChar, CombatType::PHOTO);
}

void SelectCharUI::SelectCharBattleSound()
{
    const Character_SO* entry = RosterEntry(currentChar);
    // The sound is optional; a character without a clip is still selected for the match.
    if (!entry || !entry->selectAudio || !selectCharSound) return;
    selectCharSound->clip = entry->selectAudio;
    selectCharSound->Play();
}

void SelectCharUI::UserManager_UpdatedItems_Event(const Payload* obj)
{
    (void)obj;
    // A shop selection is recognised by its enum name, because the payload doesn't say what is on
    // display. Without this loop an update during shopping would be drawn as a character. Anything
    // else, even an empty id, goes to the character path, which falls back to ShowNoEntry.
    for (const ItemType shop : {ItemType::BUNDLE, ItemType::COIN, ItemType::GEM}) {
        if (currentChar == EnumName(shop)) {
            OpenShopMenu(shop);
            return;
        }
    }
    RefreshModelInfoUI(ItemType::CHARACTER, currentChar);
}

void SelectCharUI::PurchaseCharacterUI_BuyCharacter_Event(const Payload* obj)
{
    const CatalogItemData* item = CatalogItemIn(obj);
    if (!item) {
        engine::Debug::LogWarning("SelectCharUI: a purchase request without a catalog entry was ignored");
        return;
    }
    // The price list must hold an entry before front() is read; calling it on an empty list is
    // undefined.
    if (item->itemPrice.empty()) {
        engine::Debug::LogWarning("SelectCharUI: " + item->itemID + " has no price and cannot be bought");
        return;
    }
    // Only the first price counts: its currency code and amount are sent, and further ones are
    // ignored.
    const auto& [code, price] = item->itemPrice.front();
    UserWebManager::Get().AddPlayerInventory(item->itemID, code, static_cast<std::int32_t>(price));
}

void SelectCharUI::CharPoseButtonUI_Select_Event(const Payload* obj) { (void)obj; }

void SelectCharUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(characterInfoCanvas);
    map.Remap(shopInfoCanvas);
    map.Remap(leftArrowButton);
    map.Remap(rightArrowButton);
    map.Remap(selectCharSound);
    map.Remap(rarityLabel);
    map.Remap(charNameLabel);
    map.Remap(lockedIcon);
    map.Remap(playGameContainer);
    map.Remap(purchaseGameUI);
    map.Remap(combatModeButton);
    map.Remap(photoModeButton);
    map.Remap(charSelectBarUI);
    map.Remap(charPoseSelectBarUI);
    map.Remap(bundleMenu);
    map.Remap(coinMenu);
    map.Remap(gemMenu);
}

} // namespace game
