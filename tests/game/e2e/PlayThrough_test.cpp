// The road of one play-through, headless, against the embedded backend and the sandbox store,
// by tapping and dragging the scenes' controls by path.
#include <gtest/gtest.h>

#include "fixtures/GameOnPhone.h"
#include "game/common/CommonData.h"
#include "game/managers/UserManager.h"
#include "game/scenes/menu/MainMenuScenePaths.h"
#include "autoplay/MenuPlayer.h"

namespace {

namespace paths = game::menu_paths;
using e2e_test::GameOnPhone;
using game::CommonData::CombatType;

TEST(PlayThrough, FromSignInThroughPurchasesAndAMatchBackToTheMenuStillSignedIn)
{
    GameOnPhone phone;
    autoplay::MenuPlayer player(phone.engine(), phone.PlayerOptions());
    game::UserManager& user = game::UserManager::Get();

    // 1-4: signed out, so the sign-in panel opens with the Android button; the sign-in ends
    // with the play button, the wallet and the catalog loaded.
    ASSERT_TRUE(player.RunUntil([&] { return player.Shown(paths::ANDROID_LOGIN); }));
    EXPECT_FALSE(player.Shown(paths::IOS_LOGIN));
    EXPECT_FALSE(player.Shown(paths::PLAY));
    ASSERT_TRUE(player.SignIn());
    EXPECT_FALSE(player.Shown(paths::ANDROID_LOGIN));
    EXPECT_TRUE(user.IsPlayerLogged());

    // 5-6: the menu with the first character's card and its model on show.
    ASSERT_TRUE(player.Play());
    EXPECT_EQ(player.CurrentEntry(), "ZEPHONAR");
    EXPECT_EQ(player.Text(paths::NAME_LABEL), "ZEPHONAR");
    ASSERT_NE(phone.engine().Find(paths::SHOWCASE_MODELS), nullptr);
    EXPECT_EQ(phone.engine().Find(paths::SHOWCASE_MODELS)->Child(0).name(), "ZEPHONAR");
    const std::int64_t coins = player.Coins();
    const std::int64_t gems = player.Gems();
    EXPECT_EQ(coins, 1000);
    EXPECT_EQ(gems, 500);

    // 7: scroll to the locked monster and buy it for its 300 gems.
    ASSERT_TRUE(player.ScrollTo("GROMMEK"));
    EXPECT_TRUE(player.Shown(paths::LOCKED_ICON));
    EXPECT_TRUE(player.Shown(paths::BUY_WITH_GEM));
    EXPECT_EQ(player.Text(std::string(paths::BUY_WITH_GEM) + "/Price"), "300");
    EXPECT_EQ(phone.engine().Find(paths::SHOWCASE_MODELS)->Child(0).name(), "GROMMEK");
    ASSERT_TRUE(player.BuyCharacterWithGems());
    EXPECT_EQ(player.Gems(), gems - 300);
    EXPECT_FALSE(player.Shown(paths::LOCKED_ICON));
    EXPECT_TRUE(player.Shown(paths::PLAY_GAME));
    EXPECT_FALSE(player.Shown(paths::FEEDBACK_BOARD));

    // A coin pack for real money through the store: 0.99 USD for 1000 coins.
    EXPECT_EQ(player.Text(paths::ShopBuyButton(paths::COIN_MENU, "COIN_PACK_S") + "/Price"), ".99 USD");
    ASSERT_TRUE(player.BuyCoinPack("COIN_PACK_S"));
    EXPECT_EQ(player.Coins(), coins + 1000);
    EXPECT_EQ(phone.policy().requests().size(), 1u);
    EXPECT_FALSE(player.Shown(paths::FEEDBACK_BOARD));

    // 8: combat with the new character in the indoor arena.
    ASSERT_TRUE(player.ScrollTo("GROMMEK"));
    ASSERT_TRUE(player.ChooseIndoorCombat());
    EXPECT_EQ(user.playerCharID, "GROMMEK");
    EXPECT_EQ(user.opponentCharID, "ZEPHONAR");
    EXPECT_EQ(user.combatType, CombatType::INDOOR);

    // 9-11: the match to its end, then the return lands directly in the menu.
    const autoplay::MenuPlayer::MatchOutcome match = player.PlayMatch(7);
    ASSERT_TRUE(match.finished);
    EXPECT_TRUE(phone.log.Contains(match.playerWon ? "YOU WIN" : "YOU LOSE"));
    EXPECT_TRUE(player.BackInMenuSignedIn());
    EXPECT_EQ(player.Coins(), coins + 1000);
    EXPECT_EQ(player.Gems(), gems - 300);
}

TEST(PlayThrough, APurchaseTheWalletCannotPayShowsTheBackendsReasonAndKeepsTheCardLocked)
{
    GameOnPhone phone;
    autoplay::MenuPlayer player(phone.engine(), phone.PlayerOptions());
    ASSERT_TRUE(player.SignIn());
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(player.ScrollTo("GROMMEK"));
    ASSERT_TRUE(player.BuyCharacterWithGems()); // 500 - 300 leaves 200 gems

    ASSERT_TRUE(player.ScrollTo("AURELIX")); // 450 gems
    ASSERT_TRUE(player.Tap(paths::BUY_WITH_GEM));
    ASSERT_TRUE(player.RunUntil([&] { return player.Shown(paths::FEEDBACK_BOARD); }));

    EXPECT_FALSE(player.Shown(paths::LOADING));
    const std::string reason = player.Text(paths::FEEDBACK_TEXT);
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(phone.log.Contains("<color=red>AddPlayerInventoryFailure</color> " + reason));
    EXPECT_TRUE(player.Shown(paths::LOCKED_ICON));
    EXPECT_EQ(player.Gems(), 200);

    ASSERT_TRUE(player.Tap(paths::FEEDBACK_BOARD));
    EXPECT_FALSE(player.Shown(paths::FEEDBACK_BOARD));
}

TEST(PlayThrough, TheWholeHeadlessGameRunsTheSameRoadForAnySeed)
{
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        GameOnPhone phone;
        EXPECT_EQ(autoplay::PlayWholeGameHeadless(phone.engine(), seed, phone.PlayerOptions()), 0) << "seed " << seed;
        EXPECT_TRUE(game::UserManager::Get().IsPlayerLogged());
        EXPECT_TRUE(phone.log.Contains("PurchaseItemWithRealMoneySuccess"));
        EXPECT_TRUE(phone.log.Contains("AddPlayerInventorySuccess"));
    }
}

} // namespace
