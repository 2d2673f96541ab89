/*
 * A pose button that takes its background from the character type and announces its object's name
 * when tapped. Setup does not set that name, so the creator must.
 */
#include "game/components/ui/CharPoseButtonUI.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"

namespace game {

void CharPoseButtonUI::Setup(const std::string& /*_poseID*/, const std::string& _poseName,
    CommonData::CharType _charType, const engine::Sprite* _icon)
{
    // ZEPHON takes entry 0, other types entry 1; a list too short for the entry leaves the
    // background unchanged.
    const std::size_t slot = _charType == CommonData::CharType::ZEPHON ? 0 : 1;
    if (background && slot < backgroundList.size()) background->sprite = backgroundList[slot];
    if (poseIcon) poseIcon->sprite = _icon;
    if (poseNameText) poseNameText->text = _poseName;
}

void CharPoseButtonUI::SelectClick()
{
    Select_Event.Raise([this] { return std::tuple(gameObject().name()); });
}

void CharPoseButtonUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(background);
    map.Remap(poseIcon);
    map.Remap(poseNameText);
}

} // namespace game
