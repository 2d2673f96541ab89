// The rectangle of a UI object: its size and the pivot its Transform places.
//
// The pivot sits at the parent rect's pivot plus the object's local x and y, times the local
// scales of every parent; under a parent without a rect it counts from that parent's world
// position. Canvas units have y up; the renderer and the hit tester read WorldRect().
//
// An anchored rect hangs from a point of its parent's rect instead: anchorMin and anchorMax in
// [0, 1] of the parent (0, 0 its lower-left corner). Where they meet on an axis the local
// position counts from that point; where they differ the rect stretches with its parent on that
// axis, its size the anchors' span of the parent plus sizeDelta, and its pivot placed within the
// span. Sizes of stretched rects are worked out by ResolveAnchors, which the canvas scaler runs
// over its tree whenever it fits the canvas to another screen or something in it changed.
//
// Size, pivot and anchors change through setters, so that a layout above learns of it: a change
// counts as a change of the parent's children (GameObject::childrenVersion) and of the engine's
// layout (Engine::layoutVersion); setting what is already there changes nothing.
#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class RectTransform final : public ComponentBase<RectTransform> {
public:
    RectTransform() = default;
    explicit RectTransform(Vector2 size, Vector2 pivot = {0.5f, 0.5f})
        : size_(size)
        , pivot_(pivot)
    {
    }

    // Width and height in the parent's local units.
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size);
    void SetWidth(float width) { SetSize({width, size_.y}); }
    // In [0, 1] of the rect, (0, 0) the lower-left corner.
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 pivot);

    bool anchored() const { return anchored_; } // false: the local position counts from the parent's pivot
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 sizeDelta() const { return sizeDelta_; } // on stretched axes: the size beyond the anchors' span

    // Hangs the rect from its parent's rect, sizing it at once from the parent as it stands.
    void SetAnchors(Vector2 min, Vector2 max, Vector2 sizeDelta = {});
    // Sizes this rect (when stretched) and every anchored rect below it from their parents.
    void ResolveAnchors();

    // The rect in its own space: the corner relative to the pivot, and the size.
    Rect rect() const { return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y}; }
    // Canvas position of the pivot.
    Vector2 WorldPivot() const;
    // Canvas position of local (0, 0): the parent rect's pivot, or a plain parent's position.
    Vector2 ParentOrigin() const;
    // Product of the local scales of every parent (what a local offset is multiplied by).
    Vector2 ParentScale() const;
    // ParentScale() times this object's own local scale (what the size is multiplied by).
    Vector2 LossyScale() const;
    // The rect in canvas units: lower-left corner, width and height.
    Rect WorldRect() const;

private:
    Vector2 size_;
    Vector2 pivot_{0.5f, 0.5f};
    bool anchored_ = false;
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 sizeDelta_;
};

} // namespace engine::ui
