/*
 * Places the active children that have a RectTransform in a row from left to right and sets this
 * rect's width to fit them. Update lays out again only when LayoutHolds finds a difference from
 * the values stored at the end of the last layout.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void HorizontalLayoutGroup::SetLayoutHorizontal()
{
    auto* rect = gameObject().GetComponent<RectTransform>();
    // Cleared before the early return, so an object without a RectTransform is tried again at the
    // next Update.
    laidOut_ = false;
    if (!rect) return;

    row_.clear();
    for (const auto& child : gameObject().children()) {
        if (!child->activeSelf() || child->destroyRequested()) continue;
        if (auto* r = child->GetComponent<RectTransform>()) row_.push_back(r);
    }

    // Padding 10 and 10, children 100 and 50 wide and spacing 5 make 175.
    float width = static_cast<float>(padding.left + padding.right);
    for (const RectTransform* r : row_) width += r->size().x;
    if (row_.size() > 1) width += spacing * static_cast<float>(row_.size() - 1);
    rect->SetWidth(width);

    // Children are placed relative to this rect's pivot, in its local units.
    const Vector2 size = rect->size();
    const float left = -rect->pivot().x * size.x;
    const float bottom = -rect->pivot().y * size.y;
    // The centre of the height between the paddings: height 100, pivot 0.5, bottom 10 and top 30
    // give -50 + 10 + 30 = -10.
    const float middle = bottom + static_cast<float>(padding.bottom)
        + (size.y - static_cast<float>(padding.top + padding.bottom)) * 0.5f;
    float edge = left + static_cast<float>(padding.left);
    for (const RectTransform* r : row_) {
        Transform& t = r->transform();
        const Vector3 p = t.localPosition();
        const Vector2 childSize = r->size();
        // A child is positioned by its pivot: edge 10, width 100 and pivot 0.5 give x = 60.
        const float x = edge + r->pivot().x * childSize.x;
        const float y = middle + (r->pivot().y - 0.5f) * childSize.y;
        if (p.x != x || p.y != y) t.SetLocalPosition({x, y, p.z});
        edge += childSize.x + spacing;
    }

    laidOut_ = true;
    // Read last, so that the effects of this layout are included and do not set off another.
    childrenVersion_ = gameObject().childrenVersion();
    rect_ = rect;
    paddingUsed_ = padding;
    spacingUsed_ = spacing;
    sizeUsed_ = rect->size();
    pivotUsed_ = rect->pivot();
}

bool HorizontalLayoutGroup::LayoutHolds(const RectTransform* rect) const
{
    if (!laidOut_ || rect != rect_ || gameObject().childrenVersion() != childrenVersion_) return false;
    return padding == paddingUsed_ && spacing == spacingUsed_ && rect->size() == sizeUsed_ && rect->pivot() == pivotUsed_;
}

void HorizontalLayoutGroup::Update(float /*deltaTime*/)
{
    if (!LayoutHolds(gameObject().GetComponent<RectTransform>())) SetLayoutHorizontal();
}

} // namespace engine::ui
