// Keeps the pose the pose carousel has selected as the player's photo pose, so that the photo
// scene opens on the pose the player chose.
#pragma once

#include "engine/scene/Component.h"
#include "game/common/CustomEvent.h"
#include "game/common/SubscribingComponent.h"

namespace game {

class PhotoPoseChoiceUI final : public engine::ComponentBase<PhotoPoseChoiceUI, SubscribingComponent> {
public:
    // Payload: element 0 the selected pose's identifier (std::string).
    void CharPoseSelectBarUI_PoseSelect_Event(const Payload* obj);

protected:
    void Start() override;
};

} // namespace game
