#include "engine/ui/HorizontalLayoutGroup.h"

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void HorizontalLayoutGroup::SetLayoutHorizontal()
{
    auto* rect = gameObject().GetComponent<RectTransform>();
    if (!rect) return;

    std::vector<RectTransform*> row;
    for (const auto& child : gameObject().children()) {
        if (!child->activeSelf() || child->destroyRequested()) continue;
        if (auto* r = child->GetComponent<RectTransform>()) row.push_back(r);
    }

    float width = static_cast<float>(padding.left + padding.right);
    for (const RectTransform* r : row) width += r->size.x;
    if (row.size() > 1) width += spacing * static_cast<float>(row.size() - 1);
    rect->size.x = width;

    // Children are placed relative to this rect's pivot, in its local units.
    const float left = -rect->pivot.x * rect->size.x;
    const float bottom = -rect->pivot.y * rect->size.y;
    const float middle = bottom + static_cast<float>(padding.bottom)
        + (rect->size.y - static_cast<float>(padding.top + padding.bottom)) * 0.5f;
    float edge = left + static_cast<float>(padding.left);
    for (RectTransform* r : row) {
        Transform& t = r->transform();
        const Vector3 p = t.localPosition();
        const float x = edge + r->pivot.x * r->size.x;
        const float y = middle + (r->pivot.y - 0.5f) * r->size.y;
        if (p.x != x || p.y != y) t.SetLocalPosition({x, y, p.z});
        edge += r->size.x + spacing;
    }
}

void HorizontalLayoutGroup::Update(float /*deltaTime*/) { SetLayoutHorizontal(); }

} // namespace engine::ui
