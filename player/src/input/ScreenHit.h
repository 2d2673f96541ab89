// What lies under a screen point: the top-most object that catches taps, over every canvas
// (each canvas maps the point into its own units), and the button the tap would reach.
#pragma once

#include "engine/math/Vector.h"

namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace engine::ui {
class Button;
class GraphicRaycaster;
class ScrollRect;
} // namespace engine::ui

namespace player {

struct ScreenHit {
    engine::GameObject* object = nullptr;
    const engine::ui::GraphicRaycaster* raycaster = nullptr;
    engine::Vector2 canvasPoint;
    float pixelsPerUnit = 1.0f;

    // The button a tap here reaches; null when none (or the hit shields it).
    engine::ui::Button* button() const;
    // The scroll view holding the hit object, if any.
    engine::ui::ScrollRect* scrollView() const;
};

ScreenHit HitAtScreen(const engine::Engine& engine, engine::Vector2 screenPoint, float screenWidth, float screenHeight);

// The first shown object named `name` anywhere in the world, in tree order; null when none.
engine::GameObject* FindShownByName(const engine::Engine& engine, const char* name);

} // namespace player
