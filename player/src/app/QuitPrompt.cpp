// Asking before the window closes.
#include "player/app/QuitPrompt.h"

#include <algorithm>

#include "engine/ui/RichText.h"

namespace player {
namespace {

// Lays out and draws a modal card with two buttons and turns input into an answer, with open_ as
// the state the calls share. Escape opens the card; while it is open, another Escape or a tap on a
// button closes it and returns the answer. Draw and Tap both work the rectangles out afresh from
// the window size, so they must be given the same size for a button to react where it is seen.
constexpr float kDesignWidth = 360.0f;
constexpr float kDesignHeight = 190.0f;

bool Inside(const ScreenRect& r, engine::Vector2 p) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }

} // namespace

// Pixels per design unit, set by the tighter of 84% of the width and 60% of the height. A 720 by
// 1280 window gives min(1.68, 4.04), clamped to 1.4. In a very small window the floor of 0.4 lets
// the card exceed those shares.
float QuitPrompt::Unit(int width, int height)
{
    const float byWidth = static_cast<float>(width) * 0.84f / kDesignWidth;
    const float byHeight = static_cast<float>(height) * 0.6f / kDesignHeight;
    return std::clamp(std::min(byWidth, byHeight), 0.4f, 1.4f);
}

ScreenRect QuitPrompt::CardRect(int width, int height)
{
    const float u = Unit(width, height);
    const float w = kDesignWidth * u, h = kDesignHeight * u;
    return {(static_cast<float>(width) - w) * 0.5f, (static_cast<float>(height) - h) * 0.5f, w, h};
}

ScreenRect QuitPrompt::StayButtonRect(int width, int height)
{
    const ScreenRect c = CardRect(width, height);
    const float u = Unit(width, height);
    return {c.x + 20 * u, c.y + c.h - 70 * u, 180 * u, 50 * u};
}

// Across the card's 360 units the buttons span 20 to 200 and 220 to 340, so they can't overlap and
// the order of the tests in Tap doesn't matter.
ScreenRect QuitPrompt::QuitButtonRect(int width, int height)
{
    const ScreenRect c = CardRect(width, height);
    const float u = Unit(width, height);
    return {c.x + c.w - 140 * u, c.y + c.h - 70 * u, 120 * u, 50 * u};
}

QuitPrompt::Answer QuitPrompt::Escape()
{
    if (!open_) {
        open_ = true;
        return Answer::None;
    }
    open_ = false;
    return Answer::Stay;
}

QuitPrompt::Answer QuitPrompt::Tap(engine::Vector2 p, int width, int height)
{
    if (!open_) return Answer::None;
    if (Inside(QuitButtonRect(width, height), p)) {
        open_ = false;
        return Answer::Quit;
    }
    if (Inside(StayButtonRect(width, height), p)) {
        open_ = false;
        return Answer::Stay;
    }
    return Answer::None; // modal: a tap beside the buttons does nothing
}

void QuitPrompt::Draw(const Painter& painter)
{
    if (!open_) return;
    const float u = Unit(painter.width, painter.height);
    painter.FillRect({0, 0, static_cast<float>(painter.width), static_cast<float>(painter.height)}, {0, 0, 0, 0.6f});
    const ScreenRect card = CardRect(painter.width, painter.height);
    painter.FillRounded(card, 16 * u, {0.12f, 0.13f, 0.2f, 1});
    auto text = [&](const char* s, ScreenRect box, float size) {
        painter.text.Draw({engine::ui::TextRun{s, {1, 1, 1, 1}}}, box, size * u, engine::ui::TextAlignment::Center, 1.0f);
    };
    text(QUESTION, {card.x + 16 * u, card.y + 28 * u, card.w - 32 * u, 56 * u}, 28);
    const ScreenRect stay = StayButtonRect(painter.width, painter.height);
    const ScreenRect quit = QuitButtonRect(painter.width, painter.height);
    painter.FillRounded(stay, 12 * u, {0.16f, 0.62f, 0.3f, 1});
    painter.FillRounded(quit, 12 * u, {0.75f, 0.22f, 0.2f, 1});
    text(STAY_TEXT, stay, 22);
    text(QUIT_TEXT, quit, 22);
}

} // namespace player
