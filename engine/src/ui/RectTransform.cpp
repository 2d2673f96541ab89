/*
 * Works out the size of a rect from its anchors and its place in the world from the pivots,
 * positions and scales above it. Sizes flow down the tree, parent before child, and are stored.
 * World positions are worked out afresh at each request, with WorldPivot and ParentOrigin calling
 * each other up the chain of parent rects.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::ui {

Vector2 RectTransform::ParentScale() const
{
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
    const GameObject* p = object.parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

// The size of a rect as its anchors and its parent's size make it.
void Resize(RectTransform& rect)
{
    const RectTransform* parent = ParentRect(rect.gameObject());
    if (!rect.anchored || !parent) return;
    // Only an axis whose anchors differ is stretched; otherwise its size stays as set. A parent
    // 800 wide with anchors 0 and 1 and a sizeDelta of -20 gives 780.
    if (rect.anchorMin.x != rect.anchorMax.x) rect.size.x = parent->size.x * (rect.anchorMax.x - rect.anchorMin.x) + rect.sizeDelta.x;
    if (rect.anchorMin.y != rect.anchorMax.y) rect.size.y = parent->size.y * (rect.anchorMax.y - rect.anchorMin.y) + rect.sizeDelta.y;
}

void ResolveTree(GameObject& object)
{
    // The object comes before its children, since their Resize reads the size it has just been
    // given.
    if (auto* rect = object.GetComponent<RectTransform>()) Resize(*rect);
    for (const auto& child : object.children()) ResolveTree(*child);
}

} // namespace

void RectTransform::SetAnchors(Vector2 min, Vector2 max, Vector2 sizeDelta_)
{
    anchored = true;
    anchorMin = min;
    anchorMax = max;
    sizeDelta = sizeDelta_;
    Resize(*this);
}

void RectTransform::ResolveAnchors() { ResolveTree(gameObject()); }

Vector2 RectTransform::ParentOrigin() const
{
    const GameObject* p = gameObject().parent();
    if (!p) return {};
    if (const auto* parentRect = p->GetComponent<RectTransform>()) {
        // Without anchors the local position counts from the parent's pivot.
        if (!anchored) return parentRect->WorldPivot();
        // The anchors' point of the parent, the pivot's share of the way across their span.
        const Rect r = parentRect->WorldRect();
        // Anchors at 0.25 and 0.75 with pivot 0.5 give 0.5, the middle of the parent.
        const Vector2 at{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x, anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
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
    // The local position is in the parent's units, so the rect's own scale must not enter here; it
    // applies only to the size, in WorldRect.
    return {origin.x + local.x * scale.x, origin.y + local.y * scale.y};
}

Rect RectTransform::WorldRect() const
{
    const Vector2 p = WorldPivot();
    const Vector2 s = LossyScale();
    const float w = size.x * s.x;
    const float h = size.y * s.y;
    // The result starts at the lower left corner: a width of 200 with pivot 0.5 at x 100 starts at
    // 0.
    return {p.x - pivot.x * w, p.y - pivot.y * h, w, h};
}

} // namespace engine::ui
