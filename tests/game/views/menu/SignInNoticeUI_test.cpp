#include "game/views/menu/SignInNoticeUI.h"

#include <gtest/gtest.h>

#include "fixtures/MenuScene.h"

namespace {

namespace paths = game::menu_paths;
using menu_test::MenuScene;

// No backend answers this menu: every sign-in fails as one against unreachable servers does.
TEST(SignInNoticeUI, AFailedSignInSaysTheServersWereNotReachedAndTryAgainSignsInAgain)
{
    MenuScene menu;
    menu.Boot();
    EXPECT_FALSE(menu.Visible(paths::SIGN_IN_NOTICE));
    ASSERT_TRUE(menu.input.TapPath(paths::ANDROID_LOGIN));
    menu.driver.RunFor(1.0);

    ASSERT_TRUE(menu.Visible(paths::SIGN_IN_NOTICE));
    EXPECT_EQ(menu.Text(paths::SIGN_IN_NOTICE_TEXT), game::SignInNoticeUI::MESSAGE);
    // The sign-in panel itself is as a failed sign-in leaves it.
    EXPECT_TRUE(menu.Visible(paths::ANDROID_LOGIN));
    EXPECT_FALSE(menu.Visible(paths::PLAY));
    EXPECT_FALSE(menu.Visible(paths::LOADING));

    menu.log.Clear();
    ASSERT_TRUE(menu.input.TapPath(paths::TRY_AGAIN));
    EXPECT_FALSE(menu.Visible(paths::SIGN_IN_NOTICE)); // gone while the sign-in is under way
    menu.driver.RunFor(1.0);
    EXPECT_TRUE(menu.log.Contains("OnLoginFailure")); // a second sign-in was made, and failed too
    EXPECT_TRUE(menu.Visible(paths::SIGN_IN_NOTICE));
}

TEST(SignInNoticeUI, ASuccessfulSignInShowsNoNotice)
{
    MenuScene menu;
    menu.Boot();
    auto* notice = menu.Find("MainView")->GetComponent<game::SignInNoticeUI>();
    ASSERT_NE(notice, nullptr);
    const game::Payload failed{false};
    notice->UserWebManager_LoginComplete_Event(&failed);
    ASSERT_TRUE(menu.Visible(paths::SIGN_IN_NOTICE));
    notice->UserWebManager_LoginStart_Event(nullptr);
    EXPECT_FALSE(menu.Visible(paths::SIGN_IN_NOTICE));
    const game::Payload succeeded{true};
    notice->UserWebManager_LoginComplete_Event(&succeeded);
    EXPECT_FALSE(menu.Visible(paths::SIGN_IN_NOTICE));
}

} // namespace
