/*
 * Drives the store's purchase dialog through a demo host: a test queues questions with Ask, steps
 * the host so that the first one shows, taps a button and looks at the choice handed to the
 * callback. The tap points on buttons come from DialogLayer's static layout functions, given the
 * host's screen size, so no test holds button coordinates of its own. The last test needs no host
 * and checks only those functions' rectangles over several window sizes.
 */
#include "player/store/DialogLayer.h"

#include <gtest/gtest.h>

#include "fixtures/DemoHost.h"

namespace player {
namespace {

engine::Vector2 Centre(const ScreenRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

TEST(DialogLayer, BuyAndCancelAnswerThePurchaseInOrder)
{
    testing::DemoHost host;
    std::vector<PurchaseChoice> answers;
    host.dialog.Ask({"GEM_PACK_S", "Handful of Gems", "$1.99"}, [&](PurchaseAnswer a) { answers.push_back(a.choice); });
    // Asked while the first question still waits: it must neither replace that one nor be answered
    // by its tap, and is expected on show once the first is answered and the host has stepped
    // again.
    host.dialog.Ask({"COIN_PACK_S", "Pouch of Coins", "$0.99"}, [&](PurchaseAnswer a) { answers.push_back(a.choice); });
    host.Step();
    ASSERT_TRUE(host.dialog.open());
    EXPECT_EQ(host.dialog.shown()->productId, "GEM_PACK_S");
    host.TapScreen(Centre(DialogLayer::BuyButtonRect(testing::kWidth, testing::kHeight)));
    host.Step();
    EXPECT_EQ(host.dialog.shown()->productId, "COIN_PACK_S");
    host.TapScreen(Centre(DialogLayer::CancelButtonRect(testing::kWidth, testing::kHeight)));
    // No step follows the second tap: its answer must have arrived by the time TapScreen returns.
    EXPECT_EQ(answers, (std::vector<PurchaseChoice>{PurchaseChoice::Approve, PurchaseChoice::Cancel}));
    EXPECT_FALSE(host.dialog.open());
}

TEST(DialogLayer, TapOutsideTheButtonsLeavesTheQuestionOpen)
{
    testing::DemoHost host;
    bool answered = false;
    host.dialog.Ask({"GEM_PACK_S", "Handful of Gems", "$1.99"}, [&](PurchaseAnswer) { answered = true; });
    host.Step();
    host.TapScreen({5, 5});
    EXPECT_FALSE(answered);
    EXPECT_TRUE(host.dialog.open());
}

TEST(DialogLayer, PayLaterLeavesThePaymentPendingAtTheStore)
{
    testing::DemoHost host;
    std::vector<PurchaseChoice> answers;
    host.dialog.Ask({"COIN_PACK_S", "Pouch of Coins", "$0.99", "1,000 coins"}, [&](PurchaseAnswer a) { answers.push_back(a.choice); });
    host.Step();
    host.TapScreen(Centre(DialogLayer::PayLaterButtonRect(testing::kWidth, testing::kHeight)));
    EXPECT_EQ(answers, (std::vector<PurchaseChoice>{PurchaseChoice::Pending}));
    EXPECT_FALSE(host.dialog.open());
}

// Rectangles that only share an edge do not overlap: with one ending at x = 10 and the other
// starting there, 10 < 10 fails.
bool Overlap(const ScreenRect& a, const ScreenRect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The slack of 0.01 takes up float rounding where a position and a size are added; the left and
// top edges are compared exactly.
bool Within(const ScreenRect& inner, const ScreenRect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w + 0.01f &&
           inner.y + inner.h <= outer.y + outer.h + 0.01f;
}

// Landscape windows once gave a card as low as the window but texts as big as its width: the
// price fell under the buttons.
TEST(DialogLayer, AtEveryWindowSizeThePriceSitsAboveTheButtonsInsideTheCard)
{
    const std::pair<int, int> sizes[] = {{450, 800}, {540, 1170}, {720, 960}, {960, 540}, {320, 240}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const ScreenRect card = DialogLayer::CardRect(w, h);
        const ScreenRect price = DialogLayer::PriceRect(w, h);
        const ScreenRect buy = DialogLayer::BuyButtonRect(w, h);
        const ScreenRect cancel = DialogLayer::CancelButtonRect(w, h);
        const ScreenRect later = DialogLayer::PayLaterButtonRect(w, h);
        EXPECT_TRUE(Within(card, {0, 0, static_cast<float>(w), static_cast<float>(h)}));
        for (const ScreenRect* r : {&price, &buy, &cancel, &later}) EXPECT_TRUE(Within(*r, card));
        // Equality passes, so the price may touch the pay-later button.
        EXPECT_LE(price.y + price.h, later.y);
        EXPECT_FALSE(Overlap(later, buy));
        EXPECT_FALSE(Overlap(later, cancel));
        EXPECT_FALSE(Overlap(buy, cancel));
    }
}

} // namespace
} // namespace player
