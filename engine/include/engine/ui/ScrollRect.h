// A scroll view: a content rect dragged inside a viewport, with inertia after release and an
// elastic, clamped or free edge.
//
// Bounds: the content must cover the viewport. A content narrower than the viewport counts as
// viewport-wide, grown about its pivot. So with the content's left edge at the viewport's left
// edge at local x 0, a wider content rests with local x between (viewport width - content
// width) and 0.
//
// onValueChanged is raised on every change of the content's local position, whoever made it:
// at once for drags and the view's own motion, in the next Update for moves made by others
// (tweens, code). It carries normalizedPosition().
#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class RectTransform;

enum class MovementType {
    Unrestricted, // the content may leave the bounds and stays where it goes
    Elastic,      // the content may be pulled past the bounds and springs back
    Clamped,      // the content never leaves the bounds
};

class ScrollRect final : public ComponentBase<ScrollRect> {
public:
    RectTransform* content = nullptr;  // the moving rect; nothing scrolls without it
    RectTransform* viewport = nullptr; // the visible area; the view's own rect when null
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;        // seconds the spring takes to bring the content back
    bool inertia = true;
    float decelerationRate = 0.135f; // the part of the velocity left after one second
    Vector2 velocity;                // content-local units per second
    UiEvent<Vector2> onValueChanged;

    void StopMovement() { velocity = {}; }
    bool dragging() const { return dragging_; }

    // Drag input, in the content's local units (y up). A drag moves the content and measures
    // the velocity it keeps when released.
    void OnBeginDrag();
    void OnDrag(Vector2 delta);
    void OnEndDrag();

    // Scroll position per axis: 0 with the content's left (bottom) edge at the viewport's,
    // 1 with its right (top) edge at the viewport's; 0 when the content fits.
    Vector2 normalizedPosition() const;

    void RemapReferences(const ReferenceMap& map) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update(float deltaTime) override;

private:
    RectTransform* LiveContent() const;
    const RectTransform* ViewRect() const;
    // The local move that brings the content, moved by delta, back inside its bounds.
    Vector2 BoundsOffset(RectTransform& rect, Vector2 delta) const;
    void SetContentPosition(RectTransform& rect, Vector2 position);
    void NotifyIfMoved();
    void MeasureDragVelocity(Vector2 position, float deltaTime);

    // Guards the raw content pointer: it is checked against the object it was set to.
    mutable RectTransform* guardedContent_ = nullptr;
    mutable Handle<RectTransform> contentHandle_;
    mutable Handle<RectTransform> viewportHandle_;
    mutable RectTransform* guardedViewport_ = nullptr;

    bool dragging_ = false;
    Vector2 dragStartPosition_;
    Vector2 dragTotal_;
    Vector2 lastNotified_;
    bool hasLastNotified_ = false;
    ObjectId notifiedContent_ = 0;
    Vector2 prevPosition_;   // content position at the end of the last Update
    float lastDeltaTime_ = 0.0f;
};

} // namespace engine::ui
