// Lays the shown children of a rect in a row, left to right, and sizes the rect to fit them.
//
// Child i's left edge lies padding.left + the widths of the children before it + i * spacing
// from the rect's left edge, and each child is centred vertically between the top and bottom
// padding. The rect's width becomes padding.left + the widths + the spacings + padding.right.
// Hidden children and children waiting to be destroyed take no place.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectOffset.h"

namespace engine {
class Transform;
}

namespace engine::ui {

class RectTransform;

class HorizontalLayoutGroup final : public ComponentBase<HorizontalLayoutGroup> {
public:
    RectOffset padding;
    float spacing = 0.0f;

    // Lays the row out now; Update does it again whenever a child, a size or a setting changed
    // (or someone moved a child), so added or removed children settle. Whether anything changed
    // is told by the children's version and the settings, without visiting the children.
    void SetLayoutHorizontal();

protected:
    void Update(float deltaTime) override;

private:
    bool LayoutHolds(const RectTransform* rect) const;

    std::vector<RectTransform*> row_;
    bool laidOut_ = false;
    std::uint64_t childrenVersion_ = 0;
    const RectTransform* rect_ = nullptr;
    RectOffset paddingUsed_;
    float spacingUsed_ = 0.0f;
    Vector2 sizeUsed_;
    Vector2 pivotUsed_;
};

} // namespace engine::ui
