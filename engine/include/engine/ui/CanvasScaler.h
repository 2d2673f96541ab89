// Fits a canvas laid out for a reference resolution to the real screen: one canvas unit is
// ScaleFactor() screen pixels.
#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine::ui {

enum class ScreenMatchMode {
    MatchWidthOrHeight, // blends the width and height ratios by matchWidthOrHeight (0 width, 1 height)
    Expand,             // the whole reference area stays visible; the canvas grows along one axis
    Shrink,             // the canvas never exceeds the reference area; one axis is cropped
};

class CanvasScaler final : public ComponentBase<CanvasScaler> {
public:
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;

    // Screen pixels per canvas unit for a screen of that size; 1 when either size is not positive.
    float ScaleFactor(float screenWidth, float screenHeight) const;
    // For the host on a resize: sizes the canvas's rect to the screen in canvas units.
    void Apply(float screenWidth, float screenHeight);
    float scaleFactor() const { return scaleFactor_; }

private:
    float scaleFactor_ = 1.0f;
};

} // namespace engine::ui
