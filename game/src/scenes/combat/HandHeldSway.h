// The phone in the player's hand: during the fight the AR camera turns a little, slowly, as a
// hand-held phone does, so the fighters read as standing in the room rather than painted on the
// screen. Still while the fight is paused (or not on), and whatever else turns the camera keeps
// its say: only this component's own small offset is replaced each frame. A blow that lands
// jolts the phone for a moment, through the same offset.
#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class ReferenceMap;
} // namespace engine

namespace game {

class HandHeldSway final : public engine::ComponentBase<HandHeldSway> {
public:
    // Degrees at most, and how slowly (seconds a sway takes).
    static constexpr float PITCH_DEGREES = 0.5f;
    static constexpr float YAW_DEGREES = 0.8f;
    static constexpr float PERIOD = 6.0f;
    // A jolt: how long it shakes and how fast, fading out.
    static constexpr float JOLT_TIME = 0.3f;
    static constexpr float JOLT_FREQUENCY = 18.0f; // shakes a second

    engine::GameObject* fight = nullptr; // the sway runs while this shows...
    engine::GameObject* pause = nullptr; // ...and this does not

    // The offset at a moment of the sway, in degrees (pitch, yaw, roll).
    static engine::Vector3 Offset(float seconds);
    // The jolt's offset `seconds` after it began, of `_degrees` at first.
    static engine::Vector3 JoltOffset(float seconds, float _degrees);

    // Shakes the phone for JOLT_TIME, up to `_degrees`; a stronger jolt replaces a weaker one.
    void Jolt(float _degrees);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Update(float deltaTime) override;

private:
    float swayTime_ = 0.0f;
    float joltTime_ = 0.0f;
    float joltDegrees_ = 0.0f; // 0: no jolt
    engine::Vector3 applied_{};
};

} // namespace game
