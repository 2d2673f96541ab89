// The settings panel's account page, played by tapping: a recovery code shown on one phone and
// typed on another moves the account there, and the account is deleted after a confirmation.
#include <gtest/gtest.h>

#include "engine/ui/InputField.h"
#include "fixtures/GameOnPhone.h"
#include "game/managers/UserManager.h"
#include "game/scenes/menu/MainMenuScenePaths.h"
#include "autoplay/MenuPlayer.h"
#include "game/views/menu/AccountSettingsUI.h"

namespace {

namespace paths = game::menu_paths;
using e2e_test::GameOnPhone;
using e2e_test::TempDirectory;
using game::AccountSettingsUI;

// Signs in, enters the menu and opens the settings panel's account page.
void OpenAccountPage(autoplay::MenuPlayer& player)
{
    ASSERT_TRUE(player.SignIn());
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(player.Tap(paths::SETTINGS));
    ASSERT_TRUE(player.Tap(paths::ACCOUNT_OPEN));
    ASSERT_TRUE(player.Shown(paths::ACCOUNT_PAGE));
    EXPECT_EQ(player.Text(paths::ACCOUNT_CODE_TEXT), "");
}

void TypeInto(autoplay::MenuPlayer& player, std::string_view path, const std::string& text)
{
    ASSERT_TRUE(player.Tap(path)); // takes the keyboard
    auto* field = player.engine().Find(path)->GetComponent<engine::ui::InputField>();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->focused());
    field->Type(text);
}

TEST(AccountSettings, ACodeShownOnOnePhoneAndTypedOnAnotherMovesTheAccountThere)
{
    TempDirectory backend;
    std::string code;
    {
        GameOnPhone phone(engine::RuntimePlatform::Android, "phone-A", backend.path());
        autoplay::MenuPlayer player(phone.engine(), phone.PlayerOptions());
        ASSERT_NO_FATAL_FAILURE(OpenAccountPage(player));
        ASSERT_TRUE(player.Tap(paths::ACCOUNT_SHOW_CODE));
        ASSERT_TRUE(player.RunUntil([&] { return !player.Text(paths::ACCOUNT_CODE_TEXT).empty(); })) << player.Text(paths::ACCOUNT_STATUS);
        code = player.Text(paths::ACCOUNT_CODE_TEXT);
        EXPECT_EQ(code.size(), 29u) << code;
        EXPECT_EQ(player.Text(paths::ACCOUNT_STATUS), AccountSettingsUI::CODE_HINT_TEXT);
        EXPECT_EQ(player.Text(std::string(paths::ACCOUNT_SHOW_CODE) + "/Text"), AccountSettingsUI::NEW_CODE_TEXT);

        // Shown once: back on the page later, the code is off the screen.
        ASSERT_TRUE(player.Tap(paths::ACCOUNT_BACK));
        ASSERT_TRUE(player.Tap(paths::ACCOUNT_OPEN));
        EXPECT_EQ(player.Text(paths::ACCOUNT_CODE_TEXT), "");
    }
    std::string entity;
    {
        GameOnPhone phone(engine::RuntimePlatform::Android, "phone-B", backend.path());
        autoplay::MenuPlayer player(phone.engine(), phone.PlayerOptions());
        ASSERT_NO_FATAL_FAILURE(OpenAccountPage(player));
        const std::string own = game::UserManager::Get().backendEntityID;

        // Nothing typed yet: the page says what to do and asks the backend nothing.
        ASSERT_TRUE(player.Tap(paths::ACCOUNT_USE_CODE));
        EXPECT_EQ(player.Text(paths::ACCOUNT_STATUS), AccountSettingsUI::NO_CODE_TEXT);
        // A wrong code says so.
        ASSERT_NO_FATAL_FAILURE(TypeInto(player, paths::ACCOUNT_CODE_FIELD, "AAAA-BBBB-CCCC-DDDD-EEEE-FFFF"));
        ASSERT_TRUE(player.Tap(paths::ACCOUNT_USE_CODE));
        ASSERT_TRUE(player.RunUntil([&] { return player.Text(paths::ACCOUNT_STATUS) == "That recovery code is not valid"; }));
        EXPECT_EQ(game::UserManager::Get().backendEntityID, own);

        auto* field = phone.engine().Find(paths::ACCOUNT_CODE_FIELD)->GetComponent<engine::ui::InputField>();
        field->SetText("");
        ASSERT_NO_FATAL_FAILURE(TypeInto(player, paths::ACCOUNT_CODE_FIELD, code));
        // The first phone gives the account up.
        ASSERT_TRUE(player.Tap(paths::ACCOUNT_KEEP_OTHER));
        EXPECT_EQ(player.Text(std::string(paths::ACCOUNT_KEEP_OTHER) + "/Text"), AccountSettingsUI::DROP_OTHER_TEXT);
        ASSERT_TRUE(player.Tap(paths::ACCOUNT_USE_CODE));
        ASSERT_TRUE(player.RunUntil([&] {
            return player.Text(paths::ACCOUNT_STATUS) == AccountSettingsUI::RECOVERED_TEXT && !player.Shown(paths::LOADING);
        }));
        entity = game::UserManager::Get().backendEntityID;
        EXPECT_NE(entity, own);
        EXPECT_EQ(field->text(), "");
    }
    {
        // The first phone signs in to a new account of its own now.
        GameOnPhone phone(engine::RuntimePlatform::Android, "phone-A", backend.path());
        autoplay::MenuPlayer player(phone.engine(), phone.PlayerOptions());
        ASSERT_TRUE(player.SignIn());
        EXPECT_NE(game::UserManager::Get().backendEntityID, entity);
    }
    {
        GameOnPhone phone(engine::RuntimePlatform::Android, "phone-B", backend.path());
        autoplay::MenuPlayer player(phone.engine(), phone.PlayerOptions());
        ASSERT_TRUE(player.SignIn());
        EXPECT_EQ(game::UserManager::Get().backendEntityID, entity);
    }
}

TEST(AccountSettings, DeletingAsksFirstThenSignsThePlayerOutForGood)
{
    TempDirectory backend;
    std::string entity;
    {
        GameOnPhone phone(engine::RuntimePlatform::Android, "phone-A", backend.path());
        autoplay::MenuPlayer player(phone.engine(), phone.PlayerOptions());
        ASSERT_NO_FATAL_FAILURE(OpenAccountPage(player));
        entity = game::UserManager::Get().backendEntityID;

        ASSERT_TRUE(player.Tap(paths::ACCOUNT_DELETE));
        EXPECT_TRUE(player.Shown(paths::ACCOUNT_CONFIRM));
        ASSERT_TRUE(player.Tap(paths::ACCOUNT_CANCEL_DELETE));
        EXPECT_FALSE(player.Shown(paths::ACCOUNT_CONFIRM));
        player.RunUntil([] { return false; }); // a while: nothing was asked of the backend
        EXPECT_TRUE(game::UserManager::Get().IsPlayerLogged());

        ASSERT_TRUE(player.Tap(paths::ACCOUNT_DELETE));
        ASSERT_TRUE(player.Tap(paths::ACCOUNT_CONFIRM_DELETE));
        // The menu starts over at the sign-in panel.
        ASSERT_TRUE(player.RunUntil([&] { return player.Shown(paths::ANDROID_LOGIN); }));
        EXPECT_FALSE(game::UserManager::Get().IsPlayerLogged());
        EXPECT_FALSE(player.Shown(paths::TOP_INFO));

        // Signing in again on the same phone begins a new account with the starting wallet.
        ASSERT_TRUE(player.SignIn());
        EXPECT_NE(game::UserManager::Get().backendEntityID, entity);
        EXPECT_EQ(game::UserManager::Get().playerWallet.at("GM"), 500);
    }
}

} // namespace
