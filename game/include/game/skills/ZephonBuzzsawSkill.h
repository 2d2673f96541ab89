// The saw-shaped projectile: flies from a start mark to an end mark each time its effect object
// is shown, then hides and goes back to the start mark, ready for the next use.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"
#include "game/skills/ISkill.h"

namespace engine {
class ReferenceMap;
} // namespace engine

namespace game {

class ZephonBuzzsawSkill final : public engine::ComponentBase<ZephonBuzzsawSkill>, public ISkill {
public:
    static constexpr float DEFAULT_FLIGHT_TIME = 1.0f;

    // The projectile, hidden except during its flight, and the two marks, read by their world
    // positions; set in the model template.
    engine::GameObject* buzzsaw = nullptr;
    engine::GameObject* startPos = nullptr;
    engine::GameObject* endPos = nullptr;
    float delay = 0.0f;                // seconds between the use and the flight
    float time = DEFAULT_FLIGHT_TIME;  // seconds of flight

    // Hides the projectile at the start mark and starts the flight after `delay`.
    void UseSkill() override;

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void OnEnable() override;

private:
    // Not waited for: a flight that has begun outlives the effect object being hidden.
    engine::Sequence StartAnimation();
};

} // namespace game
