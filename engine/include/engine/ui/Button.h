// A tappable control. A tap ends in Click(), which calls the listeners only while the button
// can be used: interactable, active and enabled, and no enclosing canvas group locked.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Button final : public ComponentBase<Button> {
public:
    bool interactable = true;
    UiEvent<> onClick;
    Graphic* targetGraphic = nullptr; // the graphic the renderer tints for the button's state
    // What the renderer multiplies the button's colours by while it can not be used: dimmed and
    // faded by default; white for a button whose unusable state means "chosen" (a selected tab
    // or move), which the scene then marks in its own way.
    Color disabledColor{0.55f, 0.55f, 0.55f, 0.6f};
    bool pressed = false; // held down by a pointer now: the renderer draws it pushed in

    // True when the button would answer a tap now.
    bool IsInteractable() const;
    // What a tap does: calls the click listeners when IsInteractable(); reports whether it did.
    bool Click();

    void RemapReferences(const ReferenceMap& map) override;
};

} // namespace engine::ui
