// Drawing and answering the purchase dialog.
#include "player/store/DialogLayer.h"

#include <algorithm>

#include "engine/ui/RichText.h"

namespace player {
namespace {

// Holds purchase questions in a queue and shows the front one as a modal card. Ask appends a
// question; Update answers it from the scripted queue or Tap from a button, and both go through
// AnswerFront, which removes the question and runs its callback. Draw and Tap take their
// rectangles from the same functions, and Tap uses the size Draw last stored, so hits match what
// was painted.
bool Inside(const ScreenRect& r, engine::Vector2 p) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }

} // namespace

void DialogLayer::Ask(PurchasePrompt prompt, AnswerCallback answer)
{
    questions_.push_back({std::move(prompt), std::move(answer)});
}

// Needs a non-empty queue, which both callers check first. The question is moved out and popped
// before its callback runs, so a callback that calls Ask again finds the queue already consistent.
void DialogLayer::AnswerFront(PurchaseAnswer answer)
{
    Question q = std::move(questions_.front());
    questions_.pop_front();
    if (q.answer) q.answer(std::move(answer));
}

// Pairs questions with scripted answers in order until either queue runs out. Three questions and
// two answers leave the third question on screen.
void DialogLayer::Update()
{
    // Scripted answers go out in the frame after the question, never inside Ask.
    while (!questions_.empty() && !scripted_.empty()) {
        PurchaseAnswer a = std::move(scripted_.front());
        scripted_.pop_front();
        AnswerFront(std::move(a));
    }
}

ScreenRect DialogLayer::CardRect(int width, int height)
{
    // Proportional on small screens, capped on large ones: 1000 by 600 gives a 520 by 252 card at
    // (240, 174).
    const float w = std::min(static_cast<float>(width) * 0.84f, 520.0f);
    const float h = std::min(static_cast<float>(height) * 0.42f, 330.0f);
    return {(static_cast<float>(width) - w) * 0.5f, (static_cast<float>(height) - h) * 0.5f, w, h};
}

ScreenRect DialogLayer::BuyButtonRect(int width, int height)
{
    const ScreenRect c = CardRect(width, height);
    // The 60 covers three gaps of 20: left edge, middle and right edge. A 520 card gets 230-wide
    // buttons, Cancel at 20 to 250 and Buy at 270 to 500.
    const float bw = (c.w - 60.0f) * 0.5f, bh = std::min(60.0f, c.h * 0.2f);
    return {c.x + c.w - 20.0f - bw, c.y + c.h - 20.0f - bh, bw, bh};
}

ScreenRect DialogLayer::CancelButtonRect(int width, int height)
{
    const ScreenRect c = CardRect(width, height);
    const float bw = (c.w - 60.0f) * 0.5f, bh = std::min(60.0f, c.h * 0.2f);
    return {c.x + 20.0f, c.y + c.h - 20.0f - bh, bw, bh};
}

bool DialogLayer::Tap(engine::Vector2 p)
{
    if (!open()) return false;
    if (Inside(BuyButtonRect(lastWidth_, lastHeight_), p)) AnswerFront({PurchaseChoice::Approve, {}});
    else if (Inside(CancelButtonRect(lastWidth_, lastHeight_), p)) AnswerFront({PurchaseChoice::Cancel, {}});
    return true; // a modal dialog: taps elsewhere do nothing
}

void DialogLayer::Draw(const Painter& painter)
{
    // Stored even with no question open, so one asked after this frame can be tapped before its
    // own first draw.
    lastWidth_ = painter.width;
    lastHeight_ = painter.height;
    if (!open()) return;
    const PurchasePrompt& q = questions_.front().prompt;
    const float W = static_cast<float>(painter.width), H = static_cast<float>(painter.height);
    painter.FillRect({0, 0, W, H}, {0, 0, 0, 0.6f});
    const ScreenRect card = CardRect(painter.width, painter.height);
    painter.FillRounded(card, 18.0f, {0.97f, 0.97f, 0.99f, 1});
    painter.FillRounded({card.x, card.y, card.w, 56.0f}, 18.0f, {0.16f, 0.42f, 0.85f, 1});
    // Squares off the header's lower corners: the strip covers its last 20 units, more than the 18
    // radius.
    painter.FillRect({card.x, card.y + 36.0f, card.w, 20.0f}, {0.16f, 0.42f, 0.85f, 1});

    // Text scales with card width: 420 gives 1, and 520 gives about 1.24, so size 24 draws near
    // 29.7.
    const float unit = std::clamp(card.w / 420.0f, 0.6f, 1.4f);
    auto text = [&](const std::string& s, ScreenRect box, float size, engine::Color color) {
        painter.text.Draw({engine::ui::TextRun{s, color}}, box, size * unit, engine::ui::TextAlignment::Center, 1.0f);
    };
    text("Sandbox Store", {card.x, card.y + 8, card.w, 40}, 24, {1, 1, 1, 1});
    text(q.title.empty() ? q.productId : q.title, {card.x + 16, card.y + 70, card.w - 32, 70}, 30, {0.1f, 0.1f, 0.15f, 1});
    text(q.price, {card.x + 16, card.y + 140, card.w - 32, 50}, 34, {0.1f, 0.5f, 0.2f, 1});

    const ScreenRect buy = BuyButtonRect(painter.width, painter.height);
    const ScreenRect cancel = CancelButtonRect(painter.width, painter.height);
    painter.FillRounded(buy, 12.0f, {0.16f, 0.62f, 0.3f, 1});
    painter.FillRounded(cancel, 12.0f, {0.6f, 0.62f, 0.66f, 1});
    text("Buy", buy, 26, {1, 1, 1, 1});
    text("Cancel", cancel, 26, {1, 1, 1, 1});
}

} // namespace player
