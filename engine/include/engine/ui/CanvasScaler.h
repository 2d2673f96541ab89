// Fits a canvas laid out for a reference resolution to the real screen: one canvas unit is
// ScaleFactor() screen pixels.
#pragma once

#include <cstdint>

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
    // For the host before each frame: sizes the canvas's rect to the screen in canvas units and
    // sizes its anchored rects again. Does nothing when the screen, the settings and the
    // engine's layout are as they were at the last fit.
    void Apply(float screenWidth, float screenHeight);
    float scaleFactor() const { return scaleFactor_; }

private:
    // What the last fit was made for.
    struct Fit {
        float screenWidth = 0.0f;
        float screenHeight = 0.0f;
        Vector2 referenceResolution;
        ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
        float matchWidthOrHeight = 0.0f;
        std::uint64_t layoutVersion = 0;
        friend bool operator==(const Fit&, const Fit&) = default;
    };
    Fit Wanted(float screenWidth, float screenHeight) const;

    float scaleFactor_ = 1.0f;
    bool fitted_ = false;
    Fit fit_;
};

} // namespace engine::ui
