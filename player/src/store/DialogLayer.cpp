// Drawing and answering the purchase dialog.
#include "player/store/DialogLayer.h"

#include <algorithm>

#include "engine/ui/RichText.h"

namespace player {
namespace {

// The edges count as inside, so a zero-sized rect still contains its own corner point.
bool Inside(const ScreenRect& r, engine::Vector2 p) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }

} // namespace

// Questions queue up: the front one is shown and answered, and later ones wait their turn behind
// it.
void DialogLayer::Ask(PurchasePrompt prompt, AnswerCallback answer)
{
    questions_.push_back({std::move(prompt), std::move(answer)});
}

// Needs a non-empty queue, which Tap and Update check first. The question leaves the queue before
// its callback runs, so a callback that calls Ask or looks at the queue no longer finds the
// answered one at the front.
void DialogLayer::AnswerFront(PurchaseAnswer answer)
{
    Question q = std::move(questions_.front());
    questions_.pop_front();
    if (q.answer) q.answer(std::move(answer));
}

// Pairs the oldest scripted answer with the oldest question until either queue runs out; what is
// left over waits for a later call.
void DialogLayer::Update()
{
    // Scripted answers go out in the frame after the question, never inside Ask.
    while (!questions_.empty() && !scripted_.empty()) {
        PurchaseAnswer a = std::move(scripted_.front());
        scripted_.pop_front();
        AnswerFront(std::move(a));
    }
}

// The card is laid out in units of a 420 x 356 design, scaled as a whole: its width follows the
// window's, unless the window is too low for the height that width needs (a landscape window),
// when the height sets the scale. Texts and buttons take the same scale, so nothing overlaps.
float DialogLayer::Unit(int width, int height)
{
    // With the 420-wide design the width stops growing at 520.8. A 400 x 800 window gives 336, a
    // scale of 0.8; an 800 x 400 one gives 520.8, or 1.24, but its height allows only 360 / 356,
    // about 1.01, and the smaller wins.
    const float w = std::min(static_cast<float>(width) * 0.84f, kDesignWidth * 1.24f);
    return std::clamp(std::min(w / kDesignWidth, static_cast<float>(height) * 0.9f / kDesignHeight), 0.4f, 1.4f);
}

ScreenRect DialogLayer::CardRect(int width, int height)
{
    const float unit = Unit(width, height);
    // The card keeps its full width when the height sets the scale, so it can be wider than the
    // design times the unit; the other rects therefore measure from the card's real width. The
    // outer max matters only when the unit was raised to 0.4: a window 100 wide gets a card of
    // 168, not 84, which sticks out on both sides.
    const float w = std::max(std::min(static_cast<float>(width) * 0.84f, kDesignWidth * 1.24f), kDesignWidth * unit);
    const float h = kDesignHeight * unit;
    return {(static_cast<float>(width) - w) * 0.5f, (static_cast<float>(height) - h) * 0.5f, w, h};
}

ScreenRect DialogLayer::PriceRect(int width, int height)
{
    const ScreenRect c = CardRect(width, height);
    const float u = Unit(width, height);
    // In design units this spans 162 to 212, just under the description row, which ends at 160.
    return {c.x + 16 * u, c.y + 162 * u, c.w - 32 * u, 50 * u};
}

ScreenRect DialogLayer::BuyButtonRect(int width, int height)
{
    const ScreenRect c = CardRect(width, height);
    const float u = Unit(width, height);
    // The 60 is three gaps of 20: left, middle and right. At unit 1 on a 420 card each button is
    // 180 wide, Cancel from 20 to 200 and Buy from 220 to 400.
    const float bw = (c.w - 60.0f * u) * 0.5f, bh = 52.0f * u;
    return {c.x + c.w - 20.0f * u - bw, c.y + c.h - 20.0f * u - bh, bw, bh};
}

ScreenRect DialogLayer::CancelButtonRect(int width, int height)
{
    const ScreenRect c = CardRect(width, height);
    const float u = Unit(width, height);
    const float bw = (c.w - 60.0f * u) * 0.5f, bh = 52.0f * u;
    return {c.x + 20.0f * u, c.y + c.h - 20.0f * u - bh, bw, bh};
}

ScreenRect DialogLayer::PayLaterButtonRect(int width, int height)
{
    const ScreenRect c = CardRect(width, height);
    const float u = Unit(width, height);
    const ScreenRect buy = BuyButtonRect(width, height);
    const float bw = c.w * 0.5f, bh = 40.0f * u;
    // Placed from the Buy button upwards, so moving that row moves this one too.
    return {c.x + (c.w - bw) * 0.5f, buy.y - 12.0f * u - bh, bw, bh};
}

// Hit-tests the same rects Draw paints, at the size of the last Draw. False means no question is
// open and the tap is free for others; a hit runs the answer's callback before this returns.
bool DialogLayer::Tap(engine::Vector2 p)
{
    if (!open()) return false;
    if (Inside(BuyButtonRect(lastWidth_, lastHeight_), p)) AnswerFront({PurchaseChoice::Approve, {}});
    else if (Inside(CancelButtonRect(lastWidth_, lastHeight_), p)) AnswerFront({PurchaseChoice::Cancel, {}});
    else if (Inside(PayLaterButtonRect(lastWidth_, lastHeight_), p)) AnswerFront({PurchaseChoice::Pending, {}});
    return true; // a modal dialog: taps elsewhere do nothing
}

void DialogLayer::Draw(const Painter& painter)
{
    // Stored even with no question open, so that a dialog asked for after this frame already has a
    // size for Tap.
    lastWidth_ = painter.width;
    lastHeight_ = painter.height;
    if (!open()) return;
    const PurchasePrompt& q = questions_.front().prompt;
    const float W = static_cast<float>(painter.width), H = static_cast<float>(painter.height);
    painter.FillRect({0, 0, W, H}, {0, 0, 0, 0.6f});
    const ScreenRect card = CardRect(painter.width, painter.height);
    const float unit = Unit(painter.width, painter.height);
    const float header = 56.0f * unit;
    painter.FillRounded(card, 18.0f * unit, {0.97f, 0.97f, 0.99f, 1});
    painter.FillRounded({card.x, card.y, card.w, header}, 18.0f * unit, {0.16f, 0.42f, 0.85f, 1});
    // A plain strip covers the header's rounded lower corners: it is 20 units high, more than
    // their radius of 18.
    painter.FillRect({card.x, card.y + header - 20.0f * unit, card.w, 20.0f * unit}, {0.16f, 0.42f, 0.85f, 1});

    // The box is already in pixels, while the size is in design units and is scaled here.
    auto text = [&](const std::string& s, ScreenRect box, float size, engine::Color color) {
        painter.text.Draw({engine::ui::TextRun{s, color}}, box, size * unit, engine::ui::TextAlignment::Center, 1.0f);
    };
    auto row = [&](float top, float height) { return ScreenRect{card.x + 16 * unit, card.y + top * unit, card.w - 32 * unit, height * unit}; };
    text("Sandbox Store", {card.x, card.y + 8 * unit, card.w, 40 * unit}, 24, {1, 1, 1, 1});
    text(q.title.empty() ? q.productId : q.title, row(64, 56), 28, {0.1f, 0.1f, 0.15f, 1});
    // The rows have fixed tops, so a missing description leaves a gap and moves nothing.
    if (!q.description.empty()) text(q.description, row(120, 40), 20, {0.35f, 0.37f, 0.42f, 1});
    text(q.price, PriceRect(painter.width, painter.height), 34, {0.1f, 0.5f, 0.2f, 1});

    const ScreenRect buy = BuyButtonRect(painter.width, painter.height);
    const ScreenRect cancel = CancelButtonRect(painter.width, painter.height);
    const ScreenRect later = PayLaterButtonRect(painter.width, painter.height);
    painter.FillRounded(buy, 12.0f * unit, {0.16f, 0.62f, 0.3f, 1});
    painter.FillRounded(cancel, 12.0f * unit, {0.6f, 0.62f, 0.66f, 1});
    // At the smallest unit, 0.4, the line would be 0.8 thick; the floor keeps it at 1.
    painter.Outline(later, {0.16f, 0.42f, 0.85f, 1}, std::max(1.0f, 2.0f * unit));
    text("Buy", buy, 26, {1, 1, 1, 1});
    text("Cancel", cancel, 26, {1, 1, 1, 1});
    text("Pay later", later, 20, {0.16f, 0.42f, 0.85f, 1});
}

} // namespace player
