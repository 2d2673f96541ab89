/*
 * Slides a content rect under a viewport by finger, inertia or spring. OnBeginDrag records the
 * starting point, OnDrag places the content from the total finger movement, and Update measures
 * the speed during the drag and carries the content on after it. BoundsOffset tells both OnDrag
 * and Update how far the content is out of bounds, and movementType decides what follows from
 * that. Positions are in the units of the content's parent. NotifyIfMoved compares with the last
 * reported position, so listeners hear of real moves alone.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

// Below these the motion has ended; the content is put at rest.
constexpr float kRestSpeed = 1.0f;
constexpr float kRestDistance = 0.01f;
// Overhangs smaller than this are read as 0, so that rounding does not keep moving a content at
// rest.
constexpr float kBoundsTolerance = 1e-3f;
// Share of the new measure taken per second of drag; smooths a jittery finger.
constexpr float kVelocityBlendPerSecond = 10.0f;

constexpr float Vector2::* kAxes[] = {&Vector2::x, &Vector2::y};

// A critically damped spring from current to target over about smoothTime seconds; it never
// overshoots the target.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt)
{
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x). It stays between 0 and 1 however long the step is, so a slow frame
    // cannot make the spring swing wider.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when out has passed the target: going from 0 to 10, an out of 10.5 is put back to 10
    // and the speed cleared.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        speed = 0.0f;
    }
    return out;
}

// How far a finger pulling the content past its edge actually moves it: less the further it goes.
float RubberDelta(float overStretch, float viewSize)
{
    if (viewSize <= 0.0f) return 0.0f;
    // Overhang 200 in a view of 200 gives 1 - 1 / 1.55, about 0.355, so the content moves about
    // 71. Larger overhangs bring the result closer to viewSize.
    const float pull = 1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f);
    return pull * viewSize * (overStretch < 0.0f ? -1.0f : 1.0f);
}

float SafeDiv(float v, float s) { return s == 0.0f ? 0.0f : v / s; }

Vector2 LocalXY(const RectTransform& rect)
{
    const Vector3 p = rect.transform().localPosition();
    return {p.x, p.y};
}

} // namespace

RectTransform* ScrollRect::LiveContent() const
{
    // A new handle is made only when the pointer has changed. Making one on each call would mean
    // using a pointer whose object may be gone by then.
    if (content != guardedContent_) {
        guardedContent_ = content;
        contentHandle_ = Handle<RectTransform>(content);
    }
    return contentHandle_.Get();
}

const RectTransform* ScrollRect::ViewRect() const
{
    if (viewport != guardedViewport_) {
        guardedViewport_ = viewport;
        viewportHandle_ = Handle<RectTransform>(viewport);
    }
    // Without a live viewport, this object's own rect is the window.
    if (const RectTransform* v = viewportHandle_.Get()) return v;
    return gameObject().GetComponent<RectTransform>();
}

// Returns the move that would bring the content, once shifted by delta, back within bounds; 0
// means that axis is fine or locked. Take a view from 0 to 100 and a content 300 wide with pivot
// 0: at position 20 the result is -20, at -250 the right side is open by 250 - 200 = 50 and the
// result is 50.
Vector2 ScrollRect::BoundsOffset(RectTransform& rect, Vector2 delta) const
{
    const RectTransform* view = ViewRect();
    if (!view || view == &rect) return {};
    // Worked in the content's local units, measured from its parent's origin: there the usual
    // set-up (content's left edge on the viewport's at local 0) has exact bounds.
    const Rect v = view->WorldRect();
    const Vector2 origin = rect.ParentOrigin();
    const Vector2 scale = rect.ParentScale();
    const Vector3 own = rect.transform().localScale();
    const Vector2 position = LocalXY(rect);

    auto axis = [](float pos, float size, float pivot, float viewMin, float viewSize) {
        float min = pos - pivot * size;
        if (size < viewSize) { // counts as viewport-wide, grown about its pivot
            // Size 60 in a view of 100 with pivot 0.5 moves min left by 20. Being as wide as the
            // view, a short content then has a single resting place, set by its pivot.
            min -= (viewSize - size) * pivot;
            size = viewSize;
        }
        // Differences of nearby values only, so a content at rest comes out exactly at rest.
        float offset = 0.0f;
        const float rightGap = (viewMin - min) + (viewSize - size);
        if (min > viewMin) offset = viewMin - min;
        else if (rightGap > 0.0f) offset = rightGap;
        return std::fabs(offset) < kBoundsTolerance ? 0.0f : offset;
    };
    Vector2 offset;
    if (horizontal && scale.x != 0.0f)
        offset.x = axis(position.x + delta.x, rect.size().x * own.x, rect.pivot().x, (v.x - origin.x) / scale.x, v.width / scale.x);
    if (vertical && scale.y != 0.0f)
        offset.y = axis(position.y + delta.y, rect.size().y * own.y, rect.pivot().y, (v.y - origin.y) / scale.y, v.height / scale.y);
    return offset;
}

Vector2 ScrollRect::normalizedPosition() const
{
    const RectTransform* rect = LiveContent();
    const RectTransform* view = ViewRect();
    if (!rect || !view || rect == view) return {};
    const Rect c = rect->WorldRect();
    const Rect v = view->WorldRect();
    auto axis = [](float min, float size, float viewMin, float viewSize) {
        // 0 with the lower edges together, 1 with the upper ones: a content 300 wide starting at
        // -50 in a view from 0 to 100 gives 50 / 200 = 0.25. A content that fits reads 0, which
        // also avoids dividing by zero.
        return size <= viewSize ? 0.0f : (viewMin - min) / (size - viewSize);
    };
    return {axis(c.x, c.width, v.x, v.width), axis(c.y, c.height, v.y, v.height)};
}

void ScrollRect::SetContentPosition(RectTransform& rect, Vector2 position)
{
    Transform& t = rect.transform();
    const Vector3 p = t.localPosition();
    if (p.x != position.x || p.y != position.y) t.SetLocalPosition({position.x, position.y, p.z});
}

void ScrollRect::NotifyIfMoved()
{
    RectTransform* rect = LiveContent();
    if (!rect) {
        hasLastNotified_ = false;
        return;
    }
    const Vector2 p = LocalXY(*rect);
    // A newly set content starts a new baseline; setting it is not a scroll.
    if (!hasLastNotified_ || notifiedContent_ != rect->instanceId()) {
        hasLastNotified_ = true;
        notifiedContent_ = rect->instanceId();
        lastNotified_ = p;
        return;
    }
    if (p == lastNotified_) return;
    // Stored before the listeners run, so one that leads back here without moving the content sets
    // off no second event.
    lastNotified_ = p;
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::MeasureDragVelocity(Vector2 position, float deltaTime)
{
    if (deltaTime <= 0.0f) return;
    // A frame of 0.02 s gives a blend of 0.2, so a speed of 0 with 500 measured becomes 100. The
    // cap matters for frames over 0.1 s, which would otherwise overshoot the measured speed.
    const float blend = std::min(1.0f, deltaTime * kVelocityBlendPerSecond);
    for (auto axis : kAxes) {
        const float measured = (position.*axis - prevPosition_.*axis) / deltaTime;
        velocity.*axis += (measured - velocity.*axis) * blend;
    }
    if (!horizontal) velocity.x = 0.0f;
    if (!vertical) velocity.y = 0.0f;
}

void ScrollRect::OnEnable()
{
    // Makes the next call take a new baseline, so moves made while disabled are not reported as a
    // scroll.
    hasLastNotified_ = false;
    NotifyIfMoved();
    if (const RectTransform* rect = LiveContent()) prevPosition_ = LocalXY(*rect);
}

void ScrollRect::OnDisable()
{
    dragging_ = false;
    StopMovement();
}

void ScrollRect::OnBeginDrag()
{
    RectTransform* rect = LiveContent();
    if (!isActiveAndEnabled() || !rect) return;
    NotifyIfMoved(); // moves made before the drag are not the drag's
    dragging_ = true;
    StopMovement(); // a finger on the strip catches it
    dragStartPosition_ = LocalXY(*rect);
    prevPosition_ = dragStartPosition_;
    dragTotal_ = {};
}

void ScrollRect::OnDrag(Vector2 delta)
{
    if (!dragging_) return;
    RectTransform* rect = LiveContent();
    if (!rect || !isActiveAndEnabled()) {
        dragging_ = false;
        return;
    }
    if (horizontal) dragTotal_.x += delta.x;
    if (vertical) dragTotal_.y += delta.y;
    const Vector2 current = LocalXY(*rect);
    // Worked out from the start of the drag, not from current: current already includes the
    // resistance at the edges, and adding deltas to it would apply that again at each event.
    Vector2 target{dragStartPosition_.x + dragTotal_.x, dragStartPosition_.y + dragTotal_.y};
    if (movementType != MovementType::Unrestricted) {
        const Vector2 offset = BoundsOffset(*rect, {target.x - current.x, target.y - current.y});
        target = {target.x + offset.x, target.y + offset.y};
        if (movementType == MovementType::Elastic) {
            const RectTransform* view = ViewRect();
            const Rect v = view ? view->WorldRect() : Rect{};
            const Vector2 scale = rect->ParentScale();
            // target stands at the edge by now and offset points inwards, so subtracting lets the
            // content out again by the softened amount.
            if (offset.x != 0.0f) target.x -= RubberDelta(offset.x, SafeDiv(v.width, scale.x));
            if (offset.y != 0.0f) target.y -= RubberDelta(offset.y, SafeDiv(v.height, scale.y));
        }
    }
    SetContentPosition(*rect, target);
    NotifyIfMoved();
}

void ScrollRect::OnEndDrag()
{
    if (!dragging_) return;
    dragging_ = false;
    RectTransform* rect = LiveContent();
    if (!rect) return;
    // Movement since the last frame has not been measured yet.
    const Vector2 p = LocalXY(*rect);
    float dt = lastDeltaTime_;
    // Falls back on the engine's frame time if Update has given no positive step. If that is zero
    // too, MeasureDragVelocity leaves the speed alone.
    if (dt <= 0.0f && gameObject().engine()) dt = gameObject().engine()->deltaTime();
    // Without new movement the speed from the last Update is kept, not pulled towards zero.
    if (p != prevPosition_) MeasureDragVelocity(p, dt);
    prevPosition_ = p;
}

void ScrollRect::Update(float deltaTime)
{
    lastDeltaTime_ = deltaTime;
    RectTransform* rect = LiveContent();
    if (!rect) {
        dragging_ = false;
        return;
    }
    Vector2 position = LocalXY(*rect);
    if (!dragging_ && deltaTime > 0.0f) {
        const Vector2 offset = BoundsOffset(*rect, {});
        if (!horizontal) velocity.x = 0.0f;
        if (!vertical) velocity.y = 0.0f;
        if (velocity != Vector2{} || offset != Vector2{}) {
            for (auto axis : kAxes) {
                // Each axis is decided on its own: one out of bounds springs back to its edge,
                // while the other may still coast.
                if (movementType == MovementType::Elastic && offset.*axis != 0.0f) {
                    const float target = position.*axis + offset.*axis;
                    float speed = velocity.*axis;
                    position.*axis = elasticity > 0.0f ? SmoothDamp(position.*axis, target, speed, elasticity, deltaTime) : target;
                    if (std::fabs(position.*axis - target) < kRestDistance) {
                        position.*axis = target;
                        speed = 0.0f;
                    }
                    velocity.*axis = speed;
                } else if (inertia) {
                    // decelerationRate is the share of speed left after one second, whatever the
                    // frame rate: at 0.25, half a second leaves half.
                    float speed = velocity.*axis * std::pow(decelerationRate, deltaTime);
                    if (std::fabs(speed) < kRestSpeed) speed = 0.0f;
                    velocity.*axis = speed;
                    position.*axis += speed * deltaTime;
                } else {
                    velocity.*axis = 0.0f;
                }
            }
            if (movementType == MovementType::Clamped) {
                const Vector2 current = LocalXY(*rect);
                // position is not yet written to the rect, so the pending move is passed as delta.
                // An axis stopped at an edge also loses its speed, or it would push against the
                // edge again next frame.
                const Vector2 clamp = BoundsOffset(*rect, {position.x - current.x, position.y - current.y});
                for (auto axis : kAxes)
                    if (clamp.*axis != 0.0f) {
                        position.*axis += clamp.*axis;
                        velocity.*axis = 0.0f;
                    }
            }
            SetContentPosition(*rect, position);
        }
    }
    // Covers the drag moves since the last Update, so it must run before prevPosition_ is renewed.
    if (dragging_) MeasureDragVelocity(position, deltaTime);
    prevPosition_ = position;
    NotifyIfMoved();
}

void ScrollRect::RemapReferences(const ReferenceMap& map)
{
    // A remapped pointer no longer equals its guarded copy, so LiveContent and ViewRect make new
    // handles at their next call.
    map.Remap(content);
    map.Remap(viewport);
    onValueChanged.RemapTargets(map);
}

} // namespace engine::ui
