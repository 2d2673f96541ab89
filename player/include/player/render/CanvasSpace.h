// Where each canvas lies on the screen: its root rect fills the window, one canvas unit is
// the scaler's factor in pixels, y up in canvas units and down on the screen.
#pragma once

#include <optional>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/ui/Rect.h"

namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace engine::ui {
class Canvas;
class RectTransform;
} // namespace engine::ui

namespace player {

struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0; // pixels, y down
};

class CanvasSpace {
public:
    CanvasSpace() = default;
    // The mapping for a root canvas on a screen of that size.
    CanvasSpace(const engine::GameObject& canvasRoot, float screenWidth, float screenHeight);

    engine::Vector2 ToScreen(engine::Vector2 canvasPoint) const;
    engine::Vector2 ToCanvas(engine::Vector2 screenPoint) const;
    ScreenRect ToScreen(const engine::ui::Rect& rect) const;
    float pixelsPerUnit() const { return scale_; }

private:
    engine::ui::Rect root_;
    float scale_ = 1.0f;
    float screenHeight_ = 0.0f;
};

// Where a UI rect lies on a screen of that size, through its root canvas; nullopt when it lies
// under no canvas.
std::optional<ScreenRect> ScreenRectOf(const engine::ui::RectTransform& rect, float screenWidth, float screenHeight);

// The canvases that are drawn on their own (no canvas above them), shown, in drawing order:
// by sorting order, ties in tree order.
std::vector<engine::ui::Canvas*> RootCanvases(const engine::Engine& engine);

// Sizes every root canvas's scaler to the screen; the host calls it before each frame.
void ApplyScreenSize(const engine::Engine& engine, float screenWidth, float screenHeight);

} // namespace player
