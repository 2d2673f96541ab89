// The character carousel: which roster entries get a button, which one is selected first, and
// the channel that announces every selection.
#include "game/components/ui/CharSelectBarUI.h"

#include "game/managers/ContentManager.h"
#include "game/managers/UserManager.h"

namespace game {

void CharSelectBarUI::Start()
{
    connections_.Add(CharButtonUI::Select_Event.Connect<&CharSelectBarUI::CharButtonUI_Select_Event>(this));
}

// Walks the roster in its own order and gives a button only to entries whose item type has a
// catalog list. The layout is taken before the loop and applied after it, once the buttons are
// known.
void CharSelectBarUI::Setup()
{
    if (!HasItsParts("CharSelectBarUI", "charButtonUI")) return;
    BeginStrip();
    TakeLayout();

    const auto& catalog = UserManager::Get().listCatalogItems;
    for (const auto& [charID, character] : ContentManager::Get().characterList) {
        if (!character) continue;
        if (catalog.contains(character->itemType)) {
            if (CharButtonUI* button = NextButton(charID)) button->Setup(charID, character->avatar);
        }
        // Only the first entry of type CHARACTER sets the starting index, taken from the list's
        // size at that point: with three buttons so far it is 2.
        if (currentCharIndex == -1 && character->itemType == CommonData::ItemType::CHARACTER)
            currentCharIndex = static_cast<int>(charButtonList.size()) - 1;
    }
    EndStrip();
    LayOut();

    // The index is still -1 when no such entry was found, and then nothing is selected.
    if (currentCharIndex >= 0 && currentCharIndex < static_cast<int>(charButtonList.size())) SelectDirectly(currentCharIndex);
}

void CharSelectBarUI::CharacterSelectMoveByID(const std::string& _id)
{
    currentCharIndex = GetCharcterIndex(_id);
    if (charButtonList.empty()) return;
    SelectDirectly(currentCharIndex);
}

void CharSelectBarUI::CharButtonUI_Select_Event(const Payload* obj) { Select(obj); }

void CharSelectBarUI::Announce(const std::string& _id)
{
    CharSelect_Event.Raise([&] { return std::tuple(_id); });
}

} // namespace game
