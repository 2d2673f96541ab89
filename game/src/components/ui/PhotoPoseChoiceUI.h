// Keeps the pose the pose carousel has selected as the player's photo pose, so that the photo
// scene opens on the pose the player chose.
#pragma once

#include "engine/scene/Component.h"
#include "game/common/CustomEvent.h"

namespace game {

class PhotoPoseChoiceUI final : public engine::ComponentBase<PhotoPoseChoiceUI> {
public:
    // Payload: element 0 the selected pose's identifier (std::string).
    void CharPoseSelectBarUI_PoseSelect_Event(const Payload* obj);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Connections connections_; // every subscription, unsubscribed when this goes
};

} // namespace game
