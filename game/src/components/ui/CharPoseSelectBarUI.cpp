// The pose carousel: the buttons of one character's poses, always starting on the first, and
// the channel that announces every selection.
#include "game/components/ui/CharPoseSelectBarUI.h"

#include "game/managers/ContentManager.h"

namespace game {

void CharPoseSelectBarUI::Start()
{
    connections_.Add(CharPoseButtonUI::Select_Event.Connect<&CharPoseSelectBarUI::CharPoseButtonUI_Select_Event>(this));
}

void CharPoseSelectBarUI::Setup(const std::string& _charID)
{
    if (!HasItsParts("CharPoseSelectBarUI", "charPoseButtonUI")) return;
    ClearStrip();

    const ContentManager& roster = ContentManager::Get();
    const auto poses = roster.characterPoseList.find(_charID);
    if (poses == roster.characterPoseList.end() || poses->second.empty()) return;
    TakeLayout();

    // A pose list without its roster entry cannot happen with loaded content; such poses take
    // the default character type.
    CommonData::CharType charType = CommonData::CharType::ZEPHON;
    if (const auto entry = roster.characterList.find(_charID); entry != roster.characterList.end() && entry->second)
        charType = entry->second->charType;

    for (const CharacterPose_SO* pose : poses->second) {
        if (!pose) continue;
        if (CharPoseButtonUI* button = AddButton(pose->charPoseID))
            button->Setup(pose->charPoseID, pose->charPoseName, charType, pose->charPoseIcon);
    }
    LayOut();

    currentCharIndex = 0;
    if (!charPoseButtonList.empty()) SelectDirectly(0);
}

void CharPoseSelectBarUI::CharPoseButtonUI_Select_Event(const Payload* obj) { Select(obj); }

void CharPoseSelectBarUI::Announce(const std::string& _id)
{
    PoseSelect_Event.Raise([&] { return std::tuple(_id); });
}

} // namespace game
