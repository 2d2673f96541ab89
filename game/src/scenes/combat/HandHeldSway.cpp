// The hand-held sway.
#include "HandHeldSway.h"

#include <cmath>

#include "engine/scene/ReferenceMap.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {

constexpr float TWO_PI = 6.2831853f;

} // namespace

engine::Vector3 HandHeldSway::Offset(float seconds)
{
    // Two slow waves out of step, so the path never repeats as a plain circle.
    const float phase = TWO_PI * seconds / PERIOD;
    return {PITCH_DEGREES * std::sin(phase * 1.3f + 0.7f), YAW_DEGREES * std::sin(phase), 0.0f};
}

engine::Vector3 HandHeldSway::JoltOffset(float seconds, float _degrees)
{
    if (seconds >= JOLT_TIME || _degrees <= 0.0f) return {};
    const float fade = 1.0f - seconds / JOLT_TIME;
    const float phase = TWO_PI * JOLT_FREQUENCY * seconds;
    return {_degrees * fade * std::sin(phase), 0.6f * _degrees * fade * std::sin(phase * 1.7f + 1.1f),
        0.4f * _degrees * fade * std::sin(phase * 0.8f + 2.3f)};
}

void HandHeldSway::Jolt(float _degrees)
{
    if (joltDegrees_ > 0.0f && _degrees < joltDegrees_) return; // a weaker one while it shakes
    joltTime_ = 0.0f;
    joltDegrees_ = _degrees;
}

void HandHeldSway::Update(float deltaTime)
{
    const bool swaying = fight && fight->activeInHierarchy() && !(pause && pause->activeInHierarchy());
    if (!swaying) return; // held still: the offset stays as it is
    swayTime_ += deltaTime;
    engine::Vector3 offset = Offset(swayTime_);
    if (joltDegrees_ > 0.0f) {
        joltTime_ += deltaTime;
        offset = offset + JoltOffset(joltTime_, joltDegrees_);
        if (joltTime_ >= JOLT_TIME) joltDegrees_ = 0.0f;
    }
    engine::Transform& t = transform();
    t.SetLocalEulerAngles(t.localEulerAngles() - applied_ + offset);
    applied_ = offset;
}

void HandHeldSway::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(fight);
    map.Remap(pause);
}

} // namespace game
