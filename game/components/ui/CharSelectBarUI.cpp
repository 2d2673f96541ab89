/*
 * Builds a scrolling row of character buttons from the roster and the player's catalog, and keeps
 * the selected one centred. Drags and steps click a button, while Setup and
 * CharacterSelectMoveByID call CharButtonUI_Select_Event directly; Start also subscribes that
 * handler to the buttons' own Select_Event. The handler sets the index, starts the snap and then
 * raises CharSelect_Event. Buttons are told apart by object name, which Setup sets to the roster
 * key.
 */
#include "game/components/ui/CharSelectBarUI.h"

#include <any>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/ReferenceMap.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "game/components/ui/CarouselGeometry.h"
#include "game/managers/ContentManager.h"
#include "game/managers/UserManager.h"

namespace game {

namespace {

const std::string* FirstString(const Payload* obj)
{
    if (!obj || obj->empty()) return nullptr;
    return std::any_cast<std::string>(&obj->front());
}

} // namespace

void CharSelectBarUI::Start()
{
    CharButtonUI::Select_Event.Subscribe<&CharSelectBarUI::CharButtonUI_Select_Event>(this);
    subscribed_ = true;
}

void CharSelectBarUI::OnDestroy()
{
    // Without the flag, an object destroyed before its Start ran would try to remove a handler it
    // never added.
    if (!subscribed_) return;
    CharButtonUI::Select_Event.Unsubscribe<&CharSelectBarUI::CharButtonUI_Select_Event>(this);
    subscribed_ = false;
}

void CharSelectBarUI::Setup()
{
    if (!container || !objContainer || !charButtonUI) {
        engine::Debug::LogError("CharSelectBarUI on '" + gameObject().Path()
            + "' needs its container, objContainer and charButtonUI; the strip stays as it is");
        return;
    }
    engine::GameObject& content = objContainer->gameObject();
    const engine::GameObject& templateObject = charButtonUI->gameObject();
    for (const auto& child : content.children())
        if (child.get() != &templateObject) engine::Object::Destroy(*child);
    charButtonList.clear();

    const float visibleWidth = container->size.x;
    const auto* templateRect = templateObject.GetComponent<engine::ui::RectTransform>();
    buttonSize = templateRect ? templateRect->size : engine::Vector2{};
    auto* layout = content.GetComponent<engine::ui::HorizontalLayoutGroup>();
    const int padding = carousel::EdgePadding(visibleWidth, buttonSize.x);
    if (layout) {
        layout->padding.left = padding;
        layout->padding.right = padding;
        buttonContainerGap = layout->spacing;
    }

    const auto& catalog = UserManager::Get().listCatalogItems;
    // The row follows the iteration order of characterList, and indices count only the entries
    // that got a button.
    for (const auto& [charID, character] : ContentManager::Get().characterList) {
        if (!character) continue;
        if (catalog.contains(character->itemType)) {
            engine::GameObject& copy = engine::Object::Instantiate(templateObject, &content);
            copy.SetName(charID);
            copy.SetActive(true);
            if (auto* button = copy.GetComponent<CharButtonUI>()) {
                button->Setup(charID, character->avatar);
                charButtonList.push_back(button);
            }
        }
        // Taken only while no position is known, so later calls keep theirs. For an entry that has
        // just become the third button, size() - 1 gives index 2.
        if (currentCharIndex == -1 && character->itemType == CommonData::ItemType::CHARACTER)
            currentCharIndex = static_cast<int>(charButtonList.size()) - 1;
    }
    // Lay the new row out now, so the scroll bounds hold from this frame on.
    if (layout) layout->SetLayoutHorizontal();

    // A kept index can lie past the end of a shorter row: 4 with three buttons selects nothing and
    // raises no event.
    if (currentCharIndex >= 0 && currentCharIndex < static_cast<int>(charButtonList.size())) {
        const Payload obj{charButtonList[static_cast<std::size_t>(currentCharIndex)]->gameObject().name()};
        CharButtonUI_Select_Event(&obj);
    }
}

// An empty row also gives 0, so callers must check that there are buttons before using the result
// as an index.
int CharSelectBarUI::GetCharcterIndex(const std::string& _id) const
{
    for (std::size_t i = 0; i < charButtonList.size(); ++i)
        if (charButtonList[i]->gameObject().name() == _id) return static_cast<int>(i);
    return 0;
}

void CharSelectBarUI::CharacterSelectMove()
{
    if (forceMoving || !objContainer) return;
    const float step = carousel::ButtonStep(buttonSize, buttonContainerGap);
    const int candidate = carousel::IndexAt(
        objContainer->transform().localPosition().x, step, static_cast<int>(charButtonList.size()));
    if (candidate < 0 || candidate == currentCharIndex) return;
    currentCharIndex = candidate;
    SelectButton(currentCharIndex);
}

void CharSelectBarUI::CharacterSelectMoveByID(const std::string& _id)
{
    currentCharIndex = GetCharcterIndex(_id);
    if (charButtonList.empty()) return;
    // The payload takes the found button's own name instead of _id, so for an unknown _id the
    // event names the button really selected, the first.
    const Payload obj{charButtonList[static_cast<std::size_t>(currentCharIndex)]->gameObject().name()};
    CharButtonUI_Select_Event(&obj);
}

void CharSelectBarUI::CharacterSelectMoveByIndex(int _index)
{
    // Steps during a snap are dropped, not queued. SelectButton indexes without a check, so an
    // empty row must stop here.
    if (forceMoving || charButtonList.empty()) return;
    currentCharIndex = carousel::ClampIndex(currentCharIndex + _index, static_cast<int>(charButtonList.size()));
    SelectButton(currentCharIndex);
}

void CharSelectBarUI::SelectButton(int index) { charButtonList[static_cast<std::size_t>(index)]->SelectClick(); }

void CharSelectBarUI::ForceCharacterSelectMove()
{
    // This has to come before forceMoving is set: with no row to move, no tween would start that
    // could clear it.
    if (!objContainer) return;
    forceMoving = true;
    const std::uint64_t generation = ++snapGeneration_;
    const float target = carousel::CentredX(currentCharIndex, carousel::ButtonStep(buttonSize, buttonContainerGap));
    engine::Handle<CharSelectBarUI> self(this);
    engine::Tweens::DOLocalMoveX(objContainer->transform(), target, carousel::SNAP_SECONDS)
        .OnComplete([self, generation] {
            CharSelectBarUI* bar = self.Get();
            // The handle gives null if the bar is gone when the tween ends. If snap 2 starts while
            // snap 1 runs, snap 1 ends with generation 1 against 2 and leaves forceMoving set.
            if (!bar || generation != bar->snapGeneration_) return;
            bar->forceMoving = false;
            if (bar->scrollRect) bar->scrollRect->StopMovement();
        });
}

void CharSelectBarUI::CharButtonUI_Select_Event(const Payload* obj)
{
    const std::string* id = FirstString(obj);
    if (!id) return;
    currentCharIndex = GetCharcterIndex(*id);
    ForceCharacterSelectMove();
    // Raised last, so listeners find the new index in place and the snap begun.
    CharSelect_Event.Raise([&] { return Payload{*id}; });
}

void CharSelectBarUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(scrollRect);
    map.Remap(container);
    map.Remap(objContainer);
    map.Remap(charButtonUI);
    for (auto& button : charButtonList) map.Remap(button);
}

} // namespace game
