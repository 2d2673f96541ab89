// The spinning indicator inside the loading overlay: turns clockwise on every physics step.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class LoadingCircle final : public engine::ComponentBase<LoadingCircle> {
public:
    // Degrees turned per physics step.
    float speed = 10.0f;

protected:
    // Physics steps run only while the object is shown, so a hidden overlay does not spin.
    void FixedUpdate(float fixedDeltaTime) override;
};

} // namespace game
