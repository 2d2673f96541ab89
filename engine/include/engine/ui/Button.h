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

    // True when the button would answer a tap now.
    bool IsInteractable() const;
    // What a tap does: calls the click listeners when IsInteractable(); reports whether it did.
    bool Click();

    void RemapReferences(const ReferenceMap& map) override;
};

} // namespace engine::ui
