// The game's one type scale: every text of the menu, photo and combat scenes is set in one of
// these sizes (reference units of the 1080-wide layout), so the same kind of text reads the same
// on every screen, and a button's caption follows from the button's height alone.
#pragma once

#include <array>

namespace game::type_scale {

inline constexpr float DISPLAY = 120.0f; // announcements, the round counter, the title's name
inline constexpr float TITLE = 80.0f;    // a screen's or a card's title, a character's name
inline constexpr float HEADLINE = 60.0f; // a dialog's question, balances, a photo's pose
inline constexpr float BODY = 46.0f;     // messages, notices, prices, button captions
inline constexpr float DETAIL = 36.0f;   // the line under a message, settings rows, hints
inline constexpr float SMALL = 28.0f;    // the names and contents on small tiles

inline constexpr std::array<float, 6> STEPS{DISPLAY, TITLE, HEADLINE, BODY, DETAIL, SMALL};

// A caption fills at most this share of its button's height.
inline constexpr float CAPTION_SHARE = 0.42f;

// The largest step a caption of a button that tall may take; the smallest step for any button
// too low for it.
constexpr float CaptionFor(float buttonHeight)
{
    for (float step : STEPS)
        if (step <= buttonHeight * CAPTION_SHARE) return step;
    return SMALL;
}

} // namespace game::type_scale
