// The purchase dialog drawn over the scene: the product, what it gives, its price, Buy, Cancel
// and Pay later (the bank answers later: the store's pending payment, to try by hand). Taps on
// the screen reach it first while it is open, and nothing beneath it.
//
// For scripts, answers can be queued ahead (store_next): the next question is then answered
// with the queued choice, in the next frame, without waiting for a tap.
#pragma once

#include <deque>
#include <optional>

#include "engine/math/Vector.h"
#include "player/render/SceneRenderer.h"
#include "player/store/PurchaseDialog.h"

namespace player {

class DialogLayer final : public PurchaseDialog, public Overlay {
public:
    void Ask(PurchasePrompt prompt, AnswerCallback answer) override;
    void Draw(const Painter& painter) override;

    // Answers queued questions; the host calls it once a frame, before the engine's step.
    void Update();
    // A tap at a screen point; true when the dialog took it (it is open).
    bool Tap(engine::Vector2 screenPoint);

    void QueueAnswer(PurchaseAnswer answer) { scripted_.push_back(std::move(answer)); }
    bool open() const { return !questions_.empty() && scripted_.empty(); }
    // The question on screen, if any.
    const PurchasePrompt* shown() const { return questions_.empty() ? nullptr : &questions_.front().prompt; }
    // Where the card and its buttons lie for a screen of that size (pixels), for tests and taps.
    static ScreenRect CardRect(int width, int height);
    static ScreenRect PriceRect(int width, int height);
    static ScreenRect BuyButtonRect(int width, int height);
    static ScreenRect CancelButtonRect(int width, int height);
    static ScreenRect PayLaterButtonRect(int width, int height);

private:
    struct Question {
        PurchasePrompt prompt;
        AnswerCallback answer;
    };
    void AnswerFront(PurchaseAnswer answer);
    static constexpr float kDesignWidth = 420.0f;
    static constexpr float kDesignHeight = 356.0f;
    // Pixels per design unit of the card.
    static float Unit(int width, int height);

    std::deque<Question> questions_;
    std::deque<PurchaseAnswer> scripted_;
    int lastWidth_ = 0;
    int lastHeight_ = 0;
};

} // namespace player
