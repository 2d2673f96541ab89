// An axis-aligned rectangle in canvas units: lower-left corner, width and height (y up).
#pragma once

#include "engine/math/Vector.h"

namespace engine::ui {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so a tap on a shared border reaches the widget drawn on top.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

} // namespace engine::ui
