/*
 * Sets the active children of an object side by side from left to right and makes the object's own
 * rect as wide as they need. Each pass keeps a record of the sizes, pivots and positions it used.
 * Update compares that record with the present state and runs the pass again only when something
 * differs.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void HorizontalLayoutGroup::SetLayoutHorizontal()
{
    auto* rect = gameObject().GetComponent<RectTransform>();
    // Cleared first, so that leaving early for want of a rect keeps LayoutHolds false and the next
    // Update tries again.
    laidOut_ = false;
    if (!rect) return;

    row_.clear();
    for (const auto& child : gameObject().children()) {
        if (!child->activeSelf() || child->destroyRequested()) continue;
        if (auto* r = child->GetComponent<RectTransform>()) row_.push_back({r, &r->transform(), {}, {}, {}});
    }

    float width = static_cast<float>(padding.left + padding.right);
    for (const Placed& p : row_) width += p.rect->size.x;
    // Gaps lie only between children: three of width 100 with spacing 10 and padding 5 on both
    // sides give 10 + 300 + 20 = 330. The test also keeps size() - 1 from wrapping on an empty
    // row.
    if (row_.size() > 1) width += spacing * static_cast<float>(row_.size() - 1);
    rect->size.x = width;

    // Children are placed relative to this rect's pivot, in its local units.
    const float left = -rect->pivot.x * rect->size.x;
    const float bottom = -rect->pivot.y * rect->size.y;
    const float middle = bottom + static_cast<float>(padding.bottom)
        + (rect->size.y - static_cast<float>(padding.top + padding.bottom)) * 0.5f;
    float edge = left + static_cast<float>(padding.left);
    for (Placed& placed : row_) {
        const RectTransform& r = *placed.rect;
        Transform& t = r.transform();
        const Vector3 p = t.localPosition();
        const float x = edge + r.pivot.x * r.size.x;
        // Centres the child on the middle line whatever its pivot: with height 40 and pivot 0 the
        // pivot goes 20 below the line.
        const float y = middle + (r.pivot.y - 0.5f) * r.size.y;
        if (p.x != x || p.y != y) t.SetLocalPosition({x, y, p.z});
        edge += r.size.x + spacing;
        placed.size = r.size;
        placed.pivot = r.pivot;
        // Read back after the write, so that LayoutHolds compares with what the transform really
        // holds.
        placed.position = t.localPosition();
    }

    laidOut_ = true;
    childrenVersion_ = gameObject().childrenVersion();
    rect_ = rect;
    paddingUsed_ = padding;
    spacingUsed_ = spacing;
    sizeUsed_ = rect->size;
    pivotUsed_ = rect->pivot;
}

bool HorizontalLayoutGroup::LayoutHolds(const RectTransform* rect) const
{
    // laidOut_ is set only with a rect that is not null, so a match with rect_ also rules out null
    // before rect is read below.
    if (!laidOut_ || rect != rect_ || gameObject().childrenVersion() != childrenVersion_) return false;
    if (padding != paddingUsed_ || spacing != spacingUsed_ || rect->size != sizeUsed_ || rect->pivot != pivotUsed_) return false;
    for (const Placed& p : row_)
        if (p.rect->size != p.size || p.rect->pivot != p.pivot || p.transform->localPosition() != p.position) return false;
    return true;
}

void HorizontalLayoutGroup::Update(float /*deltaTime*/)
{
    if (!LayoutHolds(gameObject().GetComponent<RectTransform>())) SetLayoutHorizontal();
}

} // namespace engine::ui
