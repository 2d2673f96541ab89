// The colour tags of label texts, parsed for display.
//
// Understood: <color=NAME> (white, black, red, green, blue, yellow, cyan, magenta, grey/gray),
// <color=#RRGGBB>, <color=#RRGGBBAA> (and the short #RGB, #RGBA), optionally quoted, closed by
// </color>, nested. Style tags (<b>, <i>, <size=..> and the like) are dropped for display. A
// tag that is not understood, or one left open with no '>', shows as plain text; a colour
// left unclosed runs to the end; a stray </color> is dropped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"

namespace engine::ui {

struct TextRun {
    std::string text;
    Color color;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// The display runs of text, uncoloured stretches in baseColor; neighbours of one colour merge.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor);
// The text with every understood tag removed.
std::string StripRichText(std::string_view text);
// A tag's colour value: a name or a #hex form; nothing when it is neither.
std::optional<Color> ParseTagColor(std::string_view value);

} // namespace engine::ui
