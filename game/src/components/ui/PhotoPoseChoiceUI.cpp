// Recording the chosen photo pose.
#include "components/ui/PhotoPoseChoiceUI.h"

#include <string>

#include "game/components/ui/CharPoseSelectBarUI.h"
#include "game/managers/UserManager.h"

namespace game {

void PhotoPoseChoiceUI::Start()
{
    connections_.Add(CharPoseSelectBarUI::PoseSelect_Event.Connect<&PhotoPoseChoiceUI::CharPoseSelectBarUI_PoseSelect_Event>(this));
}

// The pose goes into UserManager, outside this component; a payload that cannot be read leaves the
// earlier choice in place.
void PhotoPoseChoiceUI::CharPoseSelectBarUI_PoseSelect_Event(const Payload* obj)
{
    // Each selection overwrites the one before.
    if (const auto pose = CharPoseSelectBarUI::PoseSelect_Event.Read(obj)) UserManager::Get().playerCharPoseID = pose.get<0>();
}

} // namespace game
