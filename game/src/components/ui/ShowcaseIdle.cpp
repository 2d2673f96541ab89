// The showcase's idle.
#include "game/components/ui/ShowcaseIdle.h"

#include <cmath>

#include "engine/scene/Transform.h"

namespace game {

namespace {

constexpr float TWO_PI = 6.2831853f;

} // namespace

// A sine swing around zero: no turn at 0 seconds, the full TURN_DEGREES after a quarter of
// TURN_PERIOD, the opposite extreme after three quarters.
float ShowcaseIdle::Turn(float seconds) { return TURN_DEGREES * std::sin(TWO_PI * seconds / TURN_PERIOD); }

float ShowcaseIdle::Breath(float seconds) { return 1.0f + BREATH * std::sin(TWO_PI * seconds / BREATH_PERIOD); }

void ShowcaseIdle::Update(float deltaTime)
{
    idleTime_ += deltaTime;
    const float turn = Turn(idleTime_);
    const float breath = Breath(idleTime_);
    engine::Transform& t = transform();
    const engine::Vector3 angles = t.localEulerAngles();
    // Last frame's turn is taken out before the new one goes in, so rotation set elsewhere
    // survives: 30 degrees with 4 of them ours becomes 31 when the turn is 5.
    t.SetLocalEulerAngles({angles.x, angles.y - turned_ + turn, angles.z});
    const engine::Vector3 scale = t.localScale();
    // The same exchange by division, since the breath is a factor on the height.
    t.SetLocalScale({scale.x, scale.y / breathed_ * breath, scale.z});
    turned_ = turn;
    breathed_ = breath;
}

} // namespace game
