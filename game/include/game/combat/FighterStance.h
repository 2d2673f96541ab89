// Where a fighter stands in its container: a little back from the container's spot, by its own
// size, so that two fighters of any sizes stand apart. The round engine places the containers
// close together (0.26 apart on a table top); a broad monster standing on its spot would reach
// into the other fighter, or hide its legs from the camera. Set once, when the fighter first
// shows; its container, its facing and its animations are left as they are.
#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace game {

class FighterStance final : public engine::ComponentBase<FighterStance> {
public:
    // How far back, in the figure's own units (a hero stands 1.8 tall).
    static constexpr float STAND_BACK = 0.6f;

    // The step back, in the container's space, of a fighter facing the container's +z at that scale.
    static engine::Vector3 Offset(float _scale) { return {0.0f, 0.0f, -STAND_BACK * _scale}; }

protected:
    void Start() override;
};

} // namespace game
