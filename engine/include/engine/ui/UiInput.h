// The input face of the UI for hosts and tests: taps by object path or at a canvas point,
// and drags on scroll views. Every tap ends in Button::Click.
#pragma once

#include <string_view>

#include "engine/math/Vector.h"
#include "engine/scene/Handle.h"

namespace engine {
class Engine;
}

namespace engine::ui {

class Button;
class ScrollRect;

class UiInput {
public:
    explicit UiInput(Engine& engine)
        : engine_(engine)
    {
    }

    // Taps the button on the object at path ("Canvas/Panel/PlayButton"); false when there is
    // no such object or button, or the button does not answer now.
    bool TapPath(std::string_view path);
    // Taps at a canvas point through every canvas's hit tester; false when no button answered.
    bool TapAt(Vector2 canvasPoint);
    // The button a tap at the point would reach; null when none.
    Button* ButtonAt(Vector2 canvasPoint) const;

    // Starts a drag on the scroll view on the object at path or its nearest parent; false
    // when there is none. A drag already under way ends first.
    bool BeginDrag(std::string_view path);
    // Starts a drag on the scroll view under a canvas point (the one holding the hit object).
    bool BeginDragAt(Vector2 canvasPoint);
    // Moves the dragged content by delta (content-local units, y up).
    void Drag(Vector2 delta);
    void EndDrag();
    bool dragging() const;

private:
    bool BeginDragOn(ScrollRect* view);

    Engine& engine_;
    Handle<ScrollRect> dragged_;
};

} // namespace engine::ui
