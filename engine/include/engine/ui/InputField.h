// A one-line text box. Whoever holds the keyboard (the host, a script, a test) types into the
// field a tap has focused; the field's label shows the text, with a caret while focused, or the
// placeholder in its own colour while the text is empty.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class InputField final : public ComponentBase<InputField> {
public:
    Label* textComponent = nullptr;
    std::string placeholder;
    Color textColor;                              // white unless set
    Color placeholderColor{1.0f, 1.0f, 1.0f, 0.5f};
    // Characters kept at most (a multi-byte character counts once); 0: no limit.
    std::size_t characterLimit = 0;
    UiEvent<> onValueChanged;

    const std::string& text() const { return text_; }
    bool focused() const { return focused_; }

    // Replaces the text, cut to the limit; raises onValueChanged when it changed.
    void SetText(std::string_view value);
    // Adds typed characters at the end (control characters are dropped), up to the limit.
    void Type(std::string_view typed);
    // Removes the last character.
    void Backspace();
    void SetFocused(bool focused);
    // The tap handler of the field's own button: takes the keyboard.
    void Select() { SetFocused(true); }

    void Start() override { Refresh(); }
    void RemapReferences(const ReferenceMap& map) override;

private:
    void Refresh();

    std::string text_;
    bool focused_ = false;
};

} // namespace engine::ui
