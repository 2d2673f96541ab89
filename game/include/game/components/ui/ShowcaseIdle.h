// The menu's showcase model idles as a shop's models do: it breathes (a slow, slight rise and
// fall of its height) and turns slowly to one side and the other, in game time. Only this
// component's own small offset on its object is replaced each frame, so whatever else places
// the object keeps its say.
#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace game {

class ShowcaseIdle final : public engine::ComponentBase<ShowcaseIdle> {
public:
    static constexpr float TURN_DEGREES = 25.0f;   // to each side
    static constexpr float TURN_PERIOD = 10.0f;    // seconds there and back
    static constexpr float BREATH = 0.015f;        // of the height
    static constexpr float BREATH_PERIOD = 3.2f;   // seconds a breath

    // The turn (degrees about the vertical) and the height's scale at a moment of the idle.
    static float Turn(float seconds);
    static float Breath(float seconds);

protected:
    void Update(float deltaTime) override;

private:
    float idleTime_ = 0.0f;
    float turned_ = 0.0f;
    float breathed_ = 1.0f;
};

} // namespace game
