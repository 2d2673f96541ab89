/*
 * Moves transforms over time. Starting a tween records the present value and time; Step derives
 * progress from the time elapsed since then, writes the new positions, runs the completion
 * callbacks and last of all erases what is completed. Kill only marks tweens, leaving the erasing
 * to the next Step. A tween whose target is gone ends without a callback.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/scene/Transform.h"

namespace engine {

// Input outside 0 to 1 is clamped. At t = 0.25, OutQuad gives 0.4375, InQuad 0.0625 and InOutQuad
// 0.125; the two halves of InOutQuad meet at 0.5.
float Evaluate(Ease ease, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::OutQuad: return -t * (t - 2.0f);
    case Ease::InQuad: return t * t;
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    }
    return t;
}

Tween& TweenRunner::Add(Transform& target, Vector3 from, Vector3 to, float duration, bool snapping)
{
    auto tween = std::make_unique<Tween>();
    tween->target_ = Handle<Transform>(&target);
    tween->from_ = from;
    tween->to_ = to;
    tween->startTime_ = clock_ ? *clock_ : now_;
    tween->duration_ = duration;
    tween->snapping_ = snapping;
    tweens_.push_back(std::move(tween));
    // Each tween has its own allocation, so this reference survives growth of the list and lasts
    // until the Step that erases the tween.
    return *tweens_.back();
}

Tween& TweenRunner::Move(Transform& target, Vector3 to, float duration, bool snapping)
{
    return Add(target, target.position(), to, duration, snapping);
}

Tween& TweenRunner::MoveLocalX(Transform& target, float to, float duration, bool snapping)
{
    const Vector3 from = target.localPosition();
    // y and z just fill the vector: for this channel Step writes x alone, so other code may move
    // the target in y and z meanwhile.
    Tween& tween = Add(target, from, {to, from.y, from.z}, duration, snapping);
    tween.channel_ = Tween::Channel::LocalX;
    return tween;
}

void TweenRunner::Kill(const Transform& target)
{
    // Marked, not erased: Step may be holding pointers to them while it calls back.
    for (auto& t : tweens_) {
        if (t->target_.Get() != &target) continue;
        t->completed_ = true;
        // A callback may kill a tween that is already in Step's finished list; with its callback
        // cleared, it stays silent.
        t->onComplete_ = nullptr;
    }
}

void TweenRunner::Step(double now)
{
    now_ = now;
    // Snapshot: completion callbacks may start new tweens, which begin next frame.
    std::vector<Tween*> snapshot;
    snapshot.reserve(tweens_.size());
    for (auto& t : tweens_) snapshot.push_back(t.get());

    std::vector<Tween*> finished;
    for (Tween* t : snapshot) {
        if (t->completed_) continue;
        Transform* target = t->target_.Get();
        if (!target) {
            t->completed_ = true;
            continue;
        }
        const double elapsed = now - t->startTime_;
        if (elapsed <= 0.0) continue; // made this frame
        // A duration of zero or less is done at the first later step. The small slack absorbs
        // rounding: 0.9999995 elapsed counts as a full 1.
        const bool done = t->duration_ <= 0.0f || elapsed + 1e-6 >= t->duration_;
        const float fraction = done ? 1.0f : Evaluate(t->ease_, static_cast<float>(elapsed / t->duration_));
        Vector3 value = Vector3::Lerp(t->from_, t->to_, fraction);
        // Set outright, so the end value is exact whatever rounding Lerp leaves.
        if (done) value = t->to_;
        if (t->snapping_) value = {std::round(value.x), std::round(value.y), std::round(value.z)};
        if (t->channel_ == Tween::Channel::WorldPosition) {
            target->SetPosition(value);
        } else {
            Vector3 local = target->localPosition();
            local.x = value.x;
            target->SetLocalPosition(local);
        }
        if (done) {
            t->completed_ = true;
            finished.push_back(t);
        }
    }
    // Callbacks wait until the whole snapshot has been moved. The exchange empties the member
    // before the call, so it runs once at most.
    for (Tween* t : finished)
        if (t->onComplete_ && t->target_.Get()) std::exchange(t->onComplete_, nullptr)();
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->completed_; });
}

namespace {
// The tween runner of the engine the target lives in; a template's target, that of the current.
TweenRunner& TweensOf(const Transform& target)
{
    Engine* engine = target.engine();
    return (engine ? *engine : Engine::Current()).tweens();
}
} // namespace

Tween& Tweens::DOMove(Transform& target, Vector3 to, float duration, bool snapping)
{
    return TweensOf(target).Move(target, to, duration, snapping);
}

Tween& Tweens::DOLocalMoveX(Transform& target, float to, float duration, bool snapping)
{
    return TweensOf(target).MoveLocalX(target, to, duration, snapping);
}

void Tweens::Kill(const Transform& target) { TweensOf(target).Kill(target); }

} // namespace engine
