// The question Esc asks before the window closes: a card over the scene with QUIT and KEEP
// PLAYING. While it is open, taps reach it and nothing beneath it; Esc again keeps playing.
#pragma once

#include "engine/math/Vector.h"
#include "player/render/SceneRenderer.h"

namespace player {

class QuitPrompt final : public Overlay {
public:
    static constexpr const char* QUESTION = "Leave Zephon Arena?";
    static constexpr const char* QUIT_TEXT = "QUIT";
    static constexpr const char* STAY_TEXT = "KEEP PLAYING";

    enum class Answer { None, Quit, Stay };

    void Open() { open_ = true; }
    bool open() const { return open_; }
    // Esc: opens the question, or answers it with "keep playing" when it is open.
    Answer Escape();
    // A tap at a screen point of a screen that size (pixels) while open: which button it hit
    // (the question closes on either).
    Answer Tap(engine::Vector2 screenPoint, int width, int height);
    void Draw(const Painter& painter) override;

    // Where the card and its buttons lie for a screen of that size (pixels).
    static ScreenRect CardRect(int width, int height);
    static ScreenRect QuitButtonRect(int width, int height);
    static ScreenRect StayButtonRect(int width, int height);

private:
    static float Unit(int width, int height);

    bool open_ = false;
};

} // namespace player
