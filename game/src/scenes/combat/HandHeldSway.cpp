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

void HandHeldSway::Update(float deltaTime)
{
    const bool swaying = fight && fight->activeInHierarchy() && !(pause && pause->activeInHierarchy());
    if (!swaying) return; // held still: the offset stays as it is
    swayTime_ += deltaTime;
    const engine::Vector3 offset = Offset(swayTime_);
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
