// Mouse and touch to UI input: a press and release without motion is a tap on the top-most
// usable button; a press that moves over a scroll view drags it (and the view keeps its
// inertia after release). A tap on a text box gives it the keyboard, a tap elsewhere takes it
// back; while a text box has it, typed text goes there, else keys 1/2/3 and Q/W/E tap the
// combat move buttons.
#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Handle.h"

namespace engine {
class Engine;
}
namespace engine::ui {
class Button;
class InputField;
class ScrollRect;
} // namespace engine::ui

namespace player {

class DialogLayer;

class PointerInput {
public:
    // Pixels a press may wander before it counts as a drag, not a tap.
    static constexpr float kDragThreshold = 8.0f;

    PointerInput(engine::Engine& engine, DialogLayer* dialog)
        : engine_(engine)
        , dialog_(dialog)
    {
    }

    void SetScreenSize(float width, float height)
    {
        width_ = width;
        height_ = height;
    }
    void Press(engine::Vector2 screenPoint);
    void Move(engine::Vector2 screenPoint);
    void Release(engine::Vector2 screenPoint);
    // A key by its character ('1', 'q', ...); true when it tapped a button.
    bool Key(char key);
    // Typed text (UTF-8) and the backspace key, for the text box that has the keyboard; false
    // when none has it.
    bool Text(const char* typed);
    bool Backspace();
    bool typing() const;

    // The names of the combat move buttons the keys tap.
    static constexpr const char* kMoveButtons[3] = {"MeleeButton", "RangedButton", "SpecialButton"};

private:
    engine::Engine& engine_;
    DialogLayer* dialog_;
    float width_ = 0, height_ = 0;
    bool pressed_ = false;
    bool moved_ = false;
    engine::Vector2 pressAt_;
    engine::Vector2 last_;
    float pixelsPerUnit_ = 1.0f;
    engine::Handle<engine::ui::ScrollRect> dragged_;
    engine::Handle<engine::ui::InputField> focused_;
    engine::Handle<engine::ui::Button> held_; // the button under the press, drawn pressed

    void FocusAfterTap(engine::ui::Button* tapped);
    void Unhold();
};

} // namespace player
