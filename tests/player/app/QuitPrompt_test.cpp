/*
 * Takes the quit question through its open and closed states. Escape opens it and answers None;
 * while it is open, a second Escape or a tap on the stay button answers Stay and closes it, and a
 * tap on the quit button answers Quit. The button places are worked out from the window's size, so
 * a tap must be given the same width and height as the rectangle it aims at.
 */
#include "player/app/QuitPrompt.h"

#include <gtest/gtest.h>

namespace player {
namespace {

using Answer = QuitPrompt::Answer;

engine::Vector2 Centre(const ScreenRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

TEST(QuitPrompt, EscAsksFirstAndQuitsOnlyOnQuit)
{
    constexpr int w = 450, h = 800;
    QuitPrompt prompt;
    // Aimed at the exact spot where the quit button would be, to show that a closed prompt ignores
    // it.
    EXPECT_EQ(prompt.Tap(Centre(QuitPrompt::QuitButtonRect(w, h)), w, h), Answer::None); // nothing asked yet
    EXPECT_EQ(prompt.Escape(), Answer::None);
    ASSERT_TRUE(prompt.open());
    EXPECT_EQ(prompt.Tap({2, 2}, w, h), Answer::None); // beside the card: still asking
    EXPECT_TRUE(prompt.open());
    EXPECT_EQ(prompt.Tap(Centre(QuitPrompt::StayButtonRect(w, h)), w, h), Answer::Stay);
    EXPECT_FALSE(prompt.open());

    prompt.Escape();
    EXPECT_EQ(prompt.Escape(), Answer::Stay); // Esc again keeps playing
    EXPECT_FALSE(prompt.open());
    prompt.Escape();
    EXPECT_EQ(prompt.Tap(Centre(QuitPrompt::QuitButtonRect(w, h)), w, h), Answer::Quit);
}

TEST(QuitPrompt, TheCardAndItsButtonsFitEveryWindow)
{
    // Three upright windows and a wide one, whose 540 pixels of height leave the card the least
    // room.
    const std::pair<int, int> sizes[] = {{450, 800}, {540, 1170}, {720, 960}, {960, 540}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const ScreenRect card = QuitPrompt::CardRect(w, h);
        const ScreenRect stay = QuitPrompt::StayButtonRect(w, h);
        const ScreenRect quit = QuitPrompt::QuitButtonRect(w, h);
        EXPECT_GE(card.x, 0.0f);
        EXPECT_GE(card.y, 0.0f);
        EXPECT_LE(card.x + card.w, static_cast<float>(w));
        EXPECT_LE(card.y + card.h, static_cast<float>(h));
        EXPECT_LE(stay.x + stay.w, quit.x); // side by side, apart
        EXPECT_GE(stay.x, card.x);
        EXPECT_LE(quit.x + quit.w, card.x + card.w);
    }
}

} // namespace
} // namespace player
