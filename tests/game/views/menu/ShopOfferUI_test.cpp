/*
 * Feeds refused purchases to the menu and checks what the feedback board offers in answer. The
 * outcomes differ only in their message, so the wording alone decides whether an offer appears and
 * which one. Where one is expected, the test taps it and looks again two frames later: the board
 * must be gone, and the shop must be open if the case names one.
 */
#include "game/views/menu/ShopOfferUI.h"

#include <gtest/gtest.h>

#include "engine/scene/Transform.h"
#include "fixtures/MenuScene.h"

namespace {

namespace paths = game::menu_paths;
using menu_test::MenuScene;

struct Refusals : MenuScene {
    Refusals()
    {
        SignedInWith({"ZEPHONAR"});
        Boot();
    }
    // Calls both handlers directly, the main view's first, so no purchase has to be made. The
    // outcome lives on this function's stack and is valid only until the second handler returns.
    void Refused(const std::string& message)
    {
        const game::Payload outcome{false, message};
        mainView().UserWebManager_BuyItemComplete_Event(&outcome);
        Find("MainView")->GetComponent<game::ShopOfferUI>()->UserWebManager_BuyItemComplete_Event(&outcome);
    }
    float CloseX() const { return Find(paths::FEEDBACK_CLOSE)->transform().localPosition().x; }
};

struct OfferCase {
    const char* message;
    const char* offer; // null: none
    const char* shop; // null: this menu's catalog sells none
};

TEST(ShopOfferUI, ARefusalForWantOfMoneyOffersThatShopAndAnyOtherOffersNothing)
{
    const OfferCase cases[] = {
        {"Not enough coins: this costs 1500, you have 1000.", game::ShopOfferUI::COIN_OFFER_TEXT, "CoinMenu"},
        {"Not enough gems: this costs 300, you have 0.", game::ShopOfferUI::GEM_OFFER_TEXT, nullptr},
        {"Grommek is already yours.", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case boots its own menu, so a board or shop left open by the one before can't
        // satisfy its checks.
        Refusals menu;
        menu.Refused(c.message);
        ASSERT_TRUE(menu.Visible(paths::FEEDBACK_BOARD));
        if (!c.offer) {
            EXPECT_FALSE(menu.Visible(paths::FEEDBACK_OFFER));
            EXPECT_FLOAT_EQ(menu.CloseX(), 0.0f); // the board's own button in the middle
            continue;
        }
        ASSERT_TRUE(menu.Visible(paths::FEEDBACK_OFFER));
        EXPECT_EQ(menu.Text(std::string(paths::FEEDBACK_OFFER) + "/Text"), c.offer);
        EXPECT_LT(menu.CloseX(), 0.0f); // moved aside
        ASSERT_TRUE(menu.input.TapPath(paths::FEEDBACK_OFFER));
        menu.driver.StepFrames(2);
        EXPECT_FALSE(menu.Visible(paths::FEEDBACK_BOARD));
        if (c.shop) EXPECT_TRUE(menu.Visible(std::string("Canvas/SelectCharPanel/ShopInfo/") + c.shop));
    }
}

} // namespace
