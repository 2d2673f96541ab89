// Recording the chosen photo pose.
#include "game/components/ui/PhotoPoseChoiceUI.h"

#include <string>

#include "game/components/ui/CharPoseSelectBarUI.h"
#include "game/managers/UserManager.h"

namespace game {

void PhotoPoseChoiceUI::Start()
{
    // The event is static and shared, so a pose selected on any such bar is recorded. The
    // connection is stored so that OnDestroy can end it.
    connections_.Add(CharPoseSelectBarUI::PoseSelect_Event.Connect<&PhotoPoseChoiceUI::CharPoseSelectBarUI_PoseSelect_Event>(this));
}

void PhotoPoseChoiceUI::OnDestroy()
{
    connections_.DisconnectAll();
}

void PhotoPoseChoiceUI::CharPoseSelectBarUI_PoseSelect_Event(const Payload* obj)
{
    if (!obj || obj->empty()) return;
    // A first element of another type leaves the stored pose unchanged.
    if (const auto* id = std::any_cast<std::string>(&obj->front())) UserManager::Get().playerCharPoseID = *id;
}

} // namespace game
