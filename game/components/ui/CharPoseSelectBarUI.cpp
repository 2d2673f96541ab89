/*
 * Fills a scrolling row with one button per pose of a character and keeps the selected one
 * centred. Setup copies the template button, then hands the first button's name to
 * CharPoseButtonUI_Select_Event, the same handler that Start subscribes to the buttons'
 * selections. That handler looks the index up by name, starts the centring tween and raises
 * PoseSelect_Event. Dragging and stepping change currentCharIndex and click the button at that
 * index. While the tween runs, forceMoving keeps both of them from choosing another button.
 */
#include "game/components/ui/CharPoseSelectBarUI.h"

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

namespace game {

namespace {

// Reads the identifier without copying it: the pointer leads into the payload, so it holds only
// while the payload lives. A null or empty payload, or a first element that is not a std::string,
// gives nullptr, since the pointer form of any_cast does not throw.
const std::string* FirstString(const Payload* obj)
{
    if (!obj || obj->empty()) return nullptr;
    return std::any_cast<std::string>(&obj->front());
}

} // namespace

void CharPoseSelectBarUI::Start()
{
    CharPoseButtonUI::Select_Event.Subscribe<&CharPoseSelectBarUI::CharPoseButtonUI_Select_Event>(this);
    subscribed_ = true;
}

void CharPoseSelectBarUI::OnDestroy()
{
    if (!subscribed_) return;
    CharPoseButtonUI::Select_Event.Unsubscribe<&CharPoseSelectBarUI::CharPoseButtonUI_Select_Event>(this);
    subscribed_ = false;
}

void CharPoseSelectBarUI::Setup(const std::string& _charID)
{
    if (!container || !objContainer || !charPoseButtonUI) {
        engine::Debug::LogError("CharPoseSelectBarUI on '" + gameObject().Path()
            + "' needs its container, objContainer and charPoseButtonUI; the strip stays as it is");
        return;
    }
    engine::GameObject& content = objContainer->gameObject();
    const engine::GameObject& templateObject = charPoseButtonUI->gameObject();
    // The template may itself sit in the row; destroying it would leave nothing to copy from.
    for (const auto& child : content.children())
        if (child.get() != &templateObject) engine::Object::Destroy(*child);

    const ContentManager& roster = ContentManager::Get();
    const auto poses = roster.characterPoseList.find(_charID);
    if (poses == roster.characterPoseList.end() || poses->second.empty()) {
        // The old buttons are already given to Destroy, so their pointers must leave the list on
        // this path too.
        charPoseButtonList.clear();
        return;
    }
    charPoseButtonList.clear();

    const float visibleWidth = container->size.x;
    const auto* templateRect = templateObject.GetComponent<engine::ui::RectTransform>();
    // Kept in the member because the snap at the end of Setup computes its target from buttonSize
    // and buttonContainerGap.
    buttonSize = templateRect ? templateRect->size : engine::Vector2{};
    auto* layout = content.GetComponent<engine::ui::HorizontalLayoutGroup>();
    const int padding = carousel::EdgePadding(visibleWidth, buttonSize.x);
    if (layout) {
        layout->padding.left = padding;
        layout->padding.right = padding;
        buttonContainerGap = layout->spacing;
    }

    // A pose list without its roster entry cannot happen with loaded content; such poses take
    // the default character type.
    CommonData::CharType charType = CommonData::CharType::ZEPHON;
    if (const auto entry = roster.characterList.find(_charID); entry != roster.characterList.end() && entry->second)
        charType = entry->second->charType;

    for (const CharacterPose_SO* pose : poses->second) {
        // Null entries get no button, so an index counts buttons, not poses: in a list of A, null,
        // B, the button for B has index 1.
        if (!pose) continue;
        engine::GameObject& copy = engine::Object::Instantiate(templateObject, &content);
        // The object name is the key: GetCharcterIndex compares it and the selection payload
        // carries it.
        copy.SetName(pose->charPoseID);
        copy.SetActive(true);
        if (auto* button = copy.GetComponent<CharPoseButtonUI>()) {
            button->Setup(pose->charPoseID, pose->charPoseName, charType, pose->charPoseIcon);
            charPoseButtonList.push_back(button);
        }
    }
    if (layout) layout->SetLayoutHorizontal();

    currentCharIndex = 0;
    if (charPoseButtonList.empty()) return;
    // The handler is called directly, so this first selection does not depend on Start having
    // subscribed.
    const Payload obj{charPoseButtonList.front()->gameObject().name()};
    CharPoseButtonUI_Select_Event(&obj);
}

int CharPoseSelectBarUI::GetCharcterIndex(const std::string& _id) const
{
    for (std::size_t i = 0; i < charPoseButtonList.size(); ++i)
        if (charPoseButtonList[i]->gameObject().name() == _id) return static_cast<int>(i);
    return 0;
}

void CharPoseSelectBarUI::CharacterSelectMove()
{
    if (forceMoving || !objContainer) return;
    const float step = carousel::ButtonStep(buttonSize, buttonContainerGap);
    const int candidate = carousel::IndexAt(
        objContainer->transform().localPosition().x, step, static_cast<int>(charPoseButtonList.size()));
    // Scroll changes that stay on the same button end here, so it is not selected again with every
    // small movement.
    if (candidate < 0 || candidate == currentCharIndex) return;
    currentCharIndex = candidate;
    SelectButton(currentCharIndex);
}

void CharPoseSelectBarUI::CharacterSelectMoveByIndex(int _index)
{
    if (forceMoving || charPoseButtonList.empty()) return;
    // With five buttons and index 4, a step of 1 asks for 5 and is clamped to 4; that button is
    // then selected again.
    currentCharIndex = carousel::ClampIndex(currentCharIndex + _index, static_cast<int>(charPoseButtonList.size()));
    SelectButton(currentCharIndex);
}

void CharPoseSelectBarUI::SelectButton(int index)
{
    charPoseButtonList[static_cast<std::size_t>(index)]->SelectClick();
}

void CharPoseSelectBarUI::ForceCharacterSelectMove()
{
    if (!objContainer) return;
    forceMoving = true;
    const std::uint64_t generation = ++snapGeneration_;
    const float target = carousel::CentredX(currentCharIndex, carousel::ButtonStep(buttonSize, buttonContainerGap));
    engine::Handle<CharPoseSelectBarUI> self(this);
    engine::Tweens::DOLocalMoveX(objContainer->transform(), target, carousel::SNAP_SECONDS)
        .OnComplete([self, generation] {
            CharPoseSelectBarUI* bar = self.Get();
            if (!bar || generation != bar->snapGeneration_) return;
            bar->forceMoving = false;
            if (bar->scrollRect) bar->scrollRect->StopMovement();
        });
}

void CharPoseSelectBarUI::CharPoseButtonUI_Select_Event(const Payload* obj)
{
    const std::string* id = FirstString(obj);
    if (!id) return;
    currentCharIndex = GetCharcterIndex(*id);
    ForceCharacterSelectMove();
    PoseSelect_Event.Raise([&] { return Payload{*id}; });
}

void CharPoseSelectBarUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(scrollRect);
    map.Remap(container);
    map.Remap(objContainer);
    map.Remap(charPoseButtonUI);
    for (auto& button : charPoseButtonList) map.Remap(button);
}

} // namespace game
