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

Vector2 RectTransform::ParentOrigin() const
{
    const GameObject* p = gameObject().parent();
    if (!p) return {};
    if (const auto* parentRect = p->GetComponent<RectTransform>()) return parentRect->WorldPivot();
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
    const float w = size.x * s.x;
    const float h = size.y * s.y;
    return {p.x - pivot.x * w, p.y - pivot.y * h, w, h};
}

} // namespace engine::ui
