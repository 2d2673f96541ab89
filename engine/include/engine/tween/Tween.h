// Tweens: a transform's world position or local x moved to a target over game time.
//
// A tween starts advancing in the frame after it was made and completes in the first frame at
// least its duration later; its completion callback runs once, after the final value is set.
// It runs to its end whether or not its object is shown, and is dropped, without calling back,
// when its target is destroyed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Handle.h"

namespace engine {

class Transform;

enum class Ease { Linear, OutQuad, InQuad, InOutQuad };

// The eased fraction for t in [0, 1].
float Evaluate(Ease ease, float t);

class Tween {
public:
    Tween& SetEase(Ease ease) { ease_ = ease; return *this; }
    Tween& OnComplete(std::function<void()> callback) { onComplete_ = std::move(callback); return *this; }
    bool completed() const { return completed_; }

private:
    friend class TweenRunner;
    enum class Channel { WorldPosition, LocalX };

    Handle<Transform> target_;
    Channel channel_ = Channel::WorldPosition;
    Vector3 from_;
    Vector3 to_;
    double startTime_ = 0.0;
    float duration_ = 0.0f;
    bool snapping_ = false;
    Ease ease_ = Ease::OutQuad;
    std::function<void()> onComplete_;
    bool completed_ = false;
};

class TweenRunner {
public:
    TweenRunner() = default;
    // clock: the game time of the current frame, so that a tween made during a frame starts
    // at that frame's time rather than at the runner's last step.
    explicit TweenRunner(const double* clock)
        : clock_(clock)
    {
    }

    // Moves target's world position from where it is now to `to` over `duration` seconds.
    Tween& Move(Transform& target, Vector3 to, float duration, bool snapping = false);
    // Moves target's local x to `to` over `duration` seconds.
    Tween& MoveLocalX(Transform& target, float to, float duration, bool snapping = false);
    // Kills the tweens on a target without calling back.
    void Kill(const Transform& target);

    void Step(double now);
    std::size_t active() const { return tweens_.size(); }

private:
    Tween& Add(Transform& target, Vector3 from, Vector3 to, float duration, bool snapping);
    const double* clock_ = nullptr;
    double now_ = 0.0;
    std::vector<std::unique_ptr<Tween>> tweens_;
};

// The current engine's runner, in the words of the tweening calls.
struct Tweens {
    static Tween& DOMove(Transform& target, Vector3 to, float duration, bool snapping = false);
    static Tween& DOLocalMoveX(Transform& target, float to, float duration, bool snapping = false);
    static void Kill(const Transform& target);
};

} // namespace engine
