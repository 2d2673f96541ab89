/*
 * Gives an object a size, pivot and anchors and works out its rectangle in the world. Sizes are
 * resolved down the tree, from parent to child. World placement is asked for up the tree instead:
 * WorldRect needs WorldPivot, which needs ParentOrigin, which needs the parent's own pivot or
 * rectangle. Local rotations along a chain of rects play no part in it.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::ui {

Vector2 RectTransform::ParentScale() const
{
    // The object's own scale is left out, because its local position is in its parent's units;
    // LossyScale adds it for sizes.
    Vector2 scale{1.0f, 1.0f};
    for (const GameObject* p = gameObject().parent(); p; p = p->parent()) {
        const Vector3 s = p->transform().localScale();
        scale = {scale.x * s.x, scale.y * s.y};
    }
    return scale;
}

Vector2 RectTransform::LossyScale() const
{
    const Vector2 up = ParentScale();
    const Vector3 own = transform().localScale();
    return {up.x * own.x, up.y * own.y};
}

namespace {

const RectTransform* ParentRect(const GameObject& object)
{
    // Only the direct parent counts, so a plain object in between cuts a rect off from those
    // further up.
    const GameObject* p = object.parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

// The size of a rect as its anchors and its parent's size make it.
void Resize(RectTransform& rect)
{
    const RectTransform* parent = ParentRect(rect.gameObject());
    if (!rect.anchored() || !parent) return;
    const Vector2 min = rect.anchorMin();
    const Vector2 max = rect.anchorMax();
    Vector2 size = rect.size();
    // Equal anchors keep the present size on that axis. Anchors 0 to 1 with a sizeDelta of -20 in
    // a parent 200 wide give 180.
    if (min.x != max.x) size.x = parent->size().x * (max.x - min.x) + rect.sizeDelta().x;
    if (min.y != max.y) size.y = parent->size().y * (max.y - min.y) + rect.sizeDelta().y;
    rect.SetSize(size);
}

void ResolveTree(GameObject& object)
{
    // Must come before the children, whose stretched sizes are computed from this one.
    if (auto* rect = object.GetComponent<RectTransform>()) Resize(*rect);
    for (const auto& child : object.children()) ResolveTree(*child);
}

} // namespace

void RectTransform::SetSize(Vector2 size)
{
    if (size == size_) return;
    size_ = size;
    NotePlacementChanged(true);
}

void RectTransform::SetPivot(Vector2 pivot)
{
    if (pivot == pivot_) return;
    pivot_ = pivot;
    NotePlacementChanged(true);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max, Vector2 sizeDelta)
{
    if (!anchored_ || min != anchorMin_ || max != anchorMax_ || sizeDelta != sizeDelta_) {
        anchored_ = true;
        anchorMin_ = min;
        anchorMax_ = max;
        sizeDelta_ = sizeDelta;
        NotePlacementChanged(true);
    }
    // Done even with unchanged anchors, as the parent's size may have changed since the last time.
    Resize(*this);
}

void RectTransform::ResolveAnchors() { ResolveTree(gameObject()); }

Vector2 RectTransform::ParentOrigin() const
{
    const GameObject* p = gameObject().parent();
    if (!p) return {};
    if (const auto* parentRect = p->GetComponent<RectTransform>()) {
        if (!anchored_) return parentRect->WorldPivot();
        // The anchors' point of the parent, the pivot's share of the way across their span.
        const Rect r = parentRect->WorldRect();
        // Anchors 0.2 to 0.8 with pivot 0.5 give 0.5; in a parent rect starting at 100 and 400
        // wide, that is 300.
        const Vector2 at{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x, anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
        return {r.x + r.width * at.x, r.y + r.height * at.y};
    }
    const Vector3 w = p->transform().position();
    return {w.x, w.y};
}

Vector2 RectTransform::WorldPivot() const
{
    const Vector2 origin = ParentOrigin();
    const Vector3 local = transform().localPosition();
    const Vector2 scale = ParentScale();
    return {origin.x + local.x * scale.x, origin.y + local.y * scale.y};
}

Rect RectTransform::WorldRect() const
{
    const Vector2 p = WorldPivot();
    const Vector2 s = LossyScale();
    const float w = size_.x * s.x;
    const float h = size_.y * s.y;
    // With the pivot at 300, a width of 100 and pivot_.x 0.5, the rect starts at 250. A negative
    // scale gives a negative width or height.
    return {p.x - pivot_.x * w, p.y - pivot_.y * h, w, h};
}

} // namespace engine::ui
