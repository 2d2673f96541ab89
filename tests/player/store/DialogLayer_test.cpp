/*
 * Puts purchase questions to the dialog of a running demo host and answers them by tapping the
 * screen. Questions queue up: one is shown at a time, a tap on a button calls that question's
 * callback, and the next one follows.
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
    host.dialog.Ask({"COIN_PACK_S", "Pouch of Coins", "$0.99"}, [&](PurchaseAnswer a) { answers.push_back(a.choice); });
    host.Step();
    ASSERT_TRUE(host.dialog.open());
    EXPECT_EQ(host.dialog.shown()->productId, "GEM_PACK_S");
    // The tap point comes from the same static rectangle function as the button's layout, so it
    // follows the button if that moves.
    host.TapScreen(Centre(DialogLayer::BuyButtonRect(testing::kWidth, testing::kHeight)));
    host.Step();
    EXPECT_EQ(host.dialog.shown()->productId, "COIN_PACK_S");
    host.TapScreen(Centre(DialogLayer::CancelButtonRect(testing::kWidth, testing::kHeight)));
    // Approve before Cancel shows that each answer went to the question shown at that moment, in
    // the order asked.
    EXPECT_EQ(answers, (std::vector<PurchaseChoice>{PurchaseChoice::Approve, PurchaseChoice::Cancel}));
    EXPECT_FALSE(host.dialog.open());
}

TEST(DialogLayer, TapOutsideTheButtonsLeavesTheQuestionOpen)
{
    testing::DemoHost host;
    bool answered = false;
    host.dialog.Ask({"GEM_PACK_S", "Handful of Gems", "$1.99"}, [&](PurchaseAnswer) { answered = true; });
    host.Step();
    // The point lies in the top left corner, away from both buttons.
    host.TapScreen({5, 5});
    EXPECT_FALSE(answered);
    EXPECT_TRUE(host.dialog.open());
}

} // namespace
} // namespace player
