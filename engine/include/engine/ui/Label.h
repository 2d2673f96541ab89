// A text on a canvas. The text is kept exactly as set, tags included; the renderer draws the
// display runs, in which the colour tags have been applied and other tags removed.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace engine::ui {

enum class TextAlignment { Left, Center, Right };

class Label final : public ComponentBase<Label, Graphic> {
public:
    std::string text;   // raw, as set
    float fontSize = 36.0f;
    TextAlignment alignment = TextAlignment::Left;

    // Runs of display text and their colours; untagged text takes the label's colour.
    std::vector<TextRun> DisplayRuns() const { return ParseRichText(text, color); }
    // What the player reads: the text without its tags.
    std::string DisplayText() const { return StripRichText(text); }
};

} // namespace engine::ui
