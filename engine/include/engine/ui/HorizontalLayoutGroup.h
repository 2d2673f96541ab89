// Lays the shown children of a rect in a row, left to right, and sizes the rect to fit them.
//
// Child i's left edge lies padding.left + the widths of the children before it + i * spacing
// from the rect's left edge, and each child is centred vertically between the top and bottom
// padding. The rect's width becomes padding.left + the widths + the spacings + padding.right.
// Hidden children and children waiting to be destroyed take no place.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/RectOffset.h"

namespace engine::ui {

class HorizontalLayoutGroup final : public ComponentBase<HorizontalLayoutGroup> {
public:
    RectOffset padding;
    float spacing = 0.0f;

    // Lays the row out now; Update does it every frame, so added or removed children settle.
    void SetLayoutHorizontal();

protected:
    void Update(float deltaTime) override;
};

} // namespace engine::ui
