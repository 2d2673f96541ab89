/*
 * Checks how a player is told that their wallet holds less than when it was last seen. The first
 * test compares a remembered wallet with a new one directly; the others go through the menu, where
 * a sign-in's first wallet is compared with the memory kept in the data folder. Two menus built on
 * one folder stand for two runs of the game.
 */
#include "game/views/menu/TakenBackNoticeUI.h"

#include <fstream>

#include <gtest/gtest.h>

#include "fixtures/MenuScene.h"
#include "game/managers/SoundSettings.h"
#include "game/managers/WalletMemory.h"
#include "tests/support/TempDirectory.h"

namespace {

namespace paths = game::menu_paths;
using menu_test::MenuScene;
using testsupport::TempDirectory;

// A remembered wallet, the amounts that arrive now, and the text expected for the loss; an empty
// text means nothing is to be told.
struct TakenBackCase {
    game::WalletMemory seen;
    std::int32_t coins, gems;
    std::string said;
};

TEST(WalletMemory, SaysWhatTheSameAccountsWalletHoldsLess)
{
    const TakenBackCase cases[] = {
        {{"e1", 2000, 600}, 1000, 600, "1000 coins"},
        {{"e1", 2000, 600}, 2000, 550, "50 gems"},
        {{"e1", 2000, 600}, 0, 0, "2000 coins and 600 gems"},
        {{"e1", 2000, 600}, 2500, 600, ""},                  // more: a purchase that cleared
        {{"e2", 2000, 600}, 1000, 600, ""},                  // another account's wallet
        {{"", 0, 0}, 0, 0, ""},                              // nothing seen yet
        {{"e1", 2147483647, 0}, -2147483647 - 1, 0, "4294967295 coins"}, // no overflow
    };
    // The arriving wallet is always that of "e1". The last case loses 2147483647 - (-2147483648) =
    // 4294967295 coins, more than 32 signed bits hold, so the difference has to be taken in a
    // wider type.
    for (const auto& c : cases) EXPECT_EQ(c.seen.TakenBack("e1", c.coins, c.gems), c.said) << c.said;
}

struct Menu : MenuScene {
    explicit Menu(const TempDirectory& data)
    {
        engine.settings().values[game::SoundSettings::DATA_DIR_SETTING] = data.path().string();
        SignedInWith({"ZEPHONAR"});
        Boot();
    }
    game::TakenBackNoticeUI& notice() { return *Find("MainView")->GetComponent<game::TakenBackNoticeUI>(); }
    // A sign-in's start and the wallet it brings.
    void SignIn(std::int32_t coins, std::int32_t gems)
    {
        // The start must come before the wallet: it is what marks the next wallet as the first of
        // a sign-in. A wallet set up without it counts as ordinary play.
        notice().UserWebManager_LoginStart_Event(nullptr);
        user().PlayerSetupWallet({{"CN", coins}, {"GM", gems}});
    }
};

TEST(TakenBackNoticeUI, TheFirstWalletOfASignInThatHoldsLessThanLastSeenIsToldOnTheBoard)
{
    TempDirectory data("zephon-taken-back");
    {
        // The first run ends with this block, so the second can know of the 2000 coins only from
        // the folder.
        Menu first(data);
        first.SignIn(2000, 500);
        EXPECT_FALSE(first.Visible(paths::FEEDBACK_BOARD)); // nothing seen before
    }
    Menu next(data);
    next.SignIn(1000, 500);
    ASSERT_TRUE(next.Visible(paths::FEEDBACK_BOARD));
    EXPECT_EQ(next.Text(paths::FEEDBACK_TEXT), game::TakenBackNoticeUI::Message("1000 coins"));
    ASSERT_TRUE(next.input.TapPath(paths::FEEDBACK_CLOSE));

    // Spending in the game is no surprise: only a sign-in's first wallet is compared.
    next.user().PlayerSetupWallet({{"CN", 400}, {"GM", 500}});
    EXPECT_FALSE(next.Visible(paths::FEEDBACK_BOARD));
    // The same 400 coins as after the spending. Had the memory still held 1000, the board would
    // report 600 coins gone.
    next.SignIn(400, 500);
    EXPECT_FALSE(next.Visible(paths::FEEDBACK_BOARD)); // the spending was remembered
}

TEST(TakenBackNoticeUI, AnUnreadableMemoryIsForgottenAndReplaced)
{
    TempDirectory data("zephon-taken-back-garbled");
    std::ofstream(data.path() / game::WalletMemory::FILE_NAME) << "{\"coins\": \"many\"";
    Menu menu(data);
    menu.SignIn(1000, 500);
    EXPECT_FALSE(menu.Visible(paths::FEEDBACK_BOARD));
    EXPECT_TRUE(menu.log.Contains("can't be read"));
    // The sign-in's wallet has taken the place of the garbled file, so the next comparison has
    // something to go by.
    EXPECT_EQ(game::WalletMemory::Load().coins, 1000);
}

} // namespace
