/*
 * Runs the whole menu scene and checks which panels are visible as the player signs in, opens the
 * menu, buys something or picks an arena. Account state has to be set before the scene boots,
 * because the opening panel depends on it. Some steps go through real taps on scene paths, others
 * call the view's event handlers directly with a payload, standing in for the web manager. Scene
 * loads are recorded with the user's choices at that moment, which is how the arena tests see what
 * the combat scene would receive.
 */
#include "game/views/menu/MainView.h"

#include <gtest/gtest.h>

#include "fixtures/MenuScene.h"
#include "game/managers/UserManager.h"

namespace {

namespace paths = game::menu_paths;
using menu_test::CombatType;
using menu_test::MenuScene;

TEST(MainView, ASignedOutStartOpensOnlyTheSignInPanel)
{
    MenuScene menu;
    menu.Boot();

    EXPECT_TRUE(menu.Visible("Canvas/LoginPanel"));
    EXPECT_TRUE(menu.Visible(paths::ANDROID_LOGIN));
    EXPECT_FALSE(menu.Visible(paths::PLAY));
    // Everything beyond the sign-in panel must be closed; the path is printed so a failure names
    // the panel.
    for (std::string_view hidden : {paths::TOP_INFO, paths::SELECT_CHAR, paths::AR_TYPE, paths::LOADING, paths::FEEDBACK_BOARD})
        EXPECT_FALSE(menu.Visible(hidden)) << hidden;
}

TEST(MainView, AStartWhileSignedInOpensTheMenuDirectly)
{
    MenuScene menu;
    // Must come before Boot(): signing in afterwards would not change which panel the start
    // opened.
    menu.SignedInWith({"ZEPHONAR"});
    menu.Boot();

    EXPECT_FALSE(menu.Visible("Canvas/LoginPanel"));
    EXPECT_TRUE(menu.Visible(paths::TOP_INFO));
    EXPECT_TRUE(menu.Visible(paths::SELECT_CHAR));
    EXPECT_TRUE(menu.Visible(paths::SHOWCASE_MODELS));
    EXPECT_FALSE(menu.Visible(paths::AR_TYPE));
    // The balance and the name come from the signed-in user, so they show that the menu is filled
    // in on opening, not merely made visible.
    EXPECT_EQ(menu.Text(paths::COIN_TEXT), "1000");
    EXPECT_EQ(menu.Text(paths::NAME_LABEL), "ZEPHONAR");
}

TEST(MainView, ThePlayButtonOpensTheMenu)
{
    MenuScene menu;
    menu.Boot();
    game::LoginUI* login = menu.Find("Canvas/LoginPanel")->GetComponent<game::LoginUI>();
    const game::Payload succeeded{true};
    // Reports a successful sign-in directly to the panel, which reveals the play button; until
    // then there is nothing to tap.
    login->UserWebManager_LoginComplete_Event(&succeeded);

    ASSERT_TRUE(menu.input.TapPath(paths::PLAY));
    menu.driver.StepFrames(2);

    EXPECT_FALSE(menu.Visible("Canvas/LoginPanel"));
    EXPECT_TRUE(menu.Visible(paths::TOP_INFO));
    EXPECT_TRUE(menu.Visible(paths::SELECT_CHAR));
}

// A purchase that succeeds, and a sign-in whatever its outcome (a failed one shows no message):
// the overlay from the start to the end, and no board.
TEST(MainView, TheOverlayShowsFromTheStartToTheEndOfAPurchaseOrSignInWithNoBoard)
{
    using Handler = void (game::MainView::*)(const game::Payload*);
    // Start and completion handlers are held as member pointers, so one body runs both flows.
    struct Case {
        const char* what;
        Handler start;
        Handler complete;
        bool succeeded;
    };
    const Case cases[] = {
        {"a purchase that succeeds", &game::MainView::UserWebManager_BuyItemStart_Event,
            &game::MainView::UserWebManager_BuyItemComplete_Event, true},
        {"a sign-in that fails", &game::MainView::UserWebManager_LoginStart_Event,
            &game::MainView::UserWebManager_LoginComplete_Event, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene for each case, so an overlay or board left by the first cannot decide the
        // second.
        MenuScene menu;
        menu.Boot();
        game::MainView& view = menu.mainView();

        (view.*c.start)(nullptr);
        EXPECT_TRUE(menu.Visible(paths::LOADING));
        // No message is given, so the failed sign-in has nothing to put on the board.
        const game::Payload outcome{c.succeeded};
        (view.*c.complete)(&outcome);

        EXPECT_FALSE(menu.Visible(paths::LOADING));
        EXPECT_FALSE(menu.Visible(paths::FEEDBACK_BOARD));
    }
}

TEST(MainView, APurchaseThatFailsShowsItsMessageExactlyAndHidesTheOverlay)
{
    MenuScene menu;
    menu.Boot();
    game::MainView& view = menu.mainView();
    // The text contains a '<', which must reach the board as it is and not be taken for markup.
    const std::string message = "Insufficient funds: GM 120 < 300";

    view.UserWebManager_BuyItemStart_Event(nullptr);
    // The payload is a local passed by address; it carries both the failure and the text to show.
    const game::Payload failed{false, message};
    view.UserWebManager_BuyItemComplete_Event(&failed);

    EXPECT_FALSE(menu.Visible(paths::LOADING));
    EXPECT_TRUE(menu.Visible(paths::FEEDBACK_BOARD));
    EXPECT_EQ(menu.Text(paths::FEEDBACK_TEXT), message);

    // The player dismisses it with its button, or by tapping the board itself.
    ASSERT_TRUE(menu.input.TapPath(paths::FEEDBACK_CLOSE));
    EXPECT_FALSE(menu.Visible(paths::FEEDBACK_BOARD));
    // The button has just closed the board, so it is opened again to try the second way of
    // dismissing it.
    view.OpenFeedbackBoard("again");
    ASSERT_TRUE(menu.input.TapPath(paths::FEEDBACK_BOARD));
    EXPECT_FALSE(menu.Visible(paths::FEEDBACK_BOARD));
}

TEST(MainView, TheArenaChoiceHidesTheShowcaseAndBackBringsItAgain)
{
    MenuScene menu;
    menu.SignedInWith({"ZEPHONAR"});
    menu.Boot();
    game::MainView& view = menu.mainView();

    // Only the character selection and its models give way; the top bar stays through the whole
    // exchange.
    view.OpenARTypeView();
    EXPECT_FALSE(menu.Visible(paths::SELECT_CHAR));
    EXPECT_FALSE(menu.Visible(paths::SHOWCASE_MODELS));
    EXPECT_TRUE(menu.Visible(paths::AR_TYPE));
    EXPECT_TRUE(menu.Visible(paths::TOP_INFO));

    ASSERT_TRUE(menu.input.TapPath(paths::AR_TYPE_BACK));
    EXPECT_TRUE(menu.Visible(paths::SELECT_CHAR));
    EXPECT_TRUE(menu.Visible(paths::SHOWCASE_MODELS));
    EXPECT_FALSE(menu.Visible(paths::AR_TYPE));
}

// An arena button and the combat type that tapping it must leave with the user.
struct ArenaCase {
    std::string_view button;
    CombatType expected;
};

class MainViewArena : public testing::TestWithParam<ArenaCase> {};

TEST_P(MainViewArena, ChoosingCombatThenAnArenaLoadsTheCombatSceneWithThatArena)
{
    MenuScene menu;
    menu.SignedInWith({"ZEPHONAR"});
    menu.Boot();

    ASSERT_TRUE(menu.input.TapPath(game::menu_paths::SELECT_COMBAT));
    EXPECT_TRUE(menu.Visible(game::menu_paths::AR_TYPE));
    // The type is set in two steps: this first tap stores COMBAT, then the arena tap replaces it,
    // for example with INDOOR. The load below must carry the second value.
    EXPECT_EQ(menu.user().combatType, CombatType::COMBAT);
    ASSERT_TRUE(menu.input.TapPath(GetParam().button));
    // The load takes effect at the end of a frame, so one has to run before the record is read.
    menu.driver.StepFrames(1);

    // Exactly one load, asserted before indexing: none would make the reads below invalid, and two
    // would mean the tap was handled twice.
    ASSERT_EQ(menu.loads.size(), 1u);
    EXPECT_EQ(menu.loads[0].scene, "CombatScene");
    EXPECT_EQ(menu.loads[0].combatType, GetParam().expected);
    EXPECT_EQ(menu.loads[0].playerCharID, "ZEPHONAR");
}

INSTANTIATE_TEST_SUITE_P(Arenas, MainViewArena,
    testing::Values(ArenaCase{game::menu_paths::INDOOR, CombatType::INDOOR}, ArenaCase{game::menu_paths::OUTDOOR, CombatType::OUTDOOR}));

} // namespace
