// What a first match adds around the round engine: the rules card before the first countdown
// (put away for good), the round calls, and the rematch from the result.
#include <gtest/gtest.h>

#include "../../scenes/combat/fixtures/CombatSceneFixture.h"
#include "game/managers/SoundSettings.h"
#include "game/managers/TipsSeen.h"
#include "game/views/combat/RoundAnnouncerUI.h"
#include "game/views/combat/RulesCardUI.h"
#include "tests/support/TempDirectory.h"

using namespace combat_scene_test;

namespace {

namespace n = game::combat_scene::names;

TEST(RulesCardUI, ShowsBeforeTheFirstCountdownUntilPutAwayAndNeverAgain)
{
    testsupport::TempDirectory data("zephon-rules-card");
    CombatSceneFixture f;
    f.engine.settings().values[game::SoundSettings::DATA_DIR_SETTING] = data.path().string();
    f.Load();
    ASSERT_TRUE(f.Shown(paths::RULES_CARD));
    EXPECT_EQ(f.Text(std::string(paths::RULES_CARD) + "/Rules"), game::RulesCardUI::RULES_TEXT);
    f.Deploy();
    EXPECT_FALSE(f.Shown(paths::RULES_CARD)); // it goes with the deploy panel

    f.Load(); // not put away: shown again
    ASSERT_TRUE(f.Shown(paths::RULES_CARD));
    ASSERT_TRUE(f.input.TapPath(paths::RULES_DISMISS));
    EXPECT_FALSE(f.Shown(paths::RULES_CARD));
    EXPECT_TRUE(game::TipsSeen::Load().rulesCard);
    f.Load();
    f.engine.Step(kFrame);
    EXPECT_FALSE(f.Shown(paths::RULES_CARD));
}

TEST(RoundAnnouncerUI, CallsEachRoundAsItsCountdownStartsThenFightThenGoes)
{
    CombatSceneFixture f;
    f.Load();
    f.Deploy();
    f.engine.Step(kFrame);
    ASSERT_TRUE(f.Shown(paths::ANNOUNCEMENT));
    EXPECT_EQ(f.Text(paths::ANNOUNCEMENT), game::RoundAnnouncerUI::RoundText(1));
    f.driver.RunFor(game::RoundAnnouncerUI::ROUND_SECONDS);
    EXPECT_EQ(f.Text(paths::ANNOUNCEMENT), game::RoundAnnouncerUI::FIGHT_TEXT);
    f.driver.RunFor(game::RoundAnnouncerUI::FIGHT_SECONDS);
    EXPECT_FALSE(f.Shown(paths::ANNOUNCEMENT)); // gone long before the countdown ends
    EXPECT_EQ(f.Text(paths::COUNTDOWN_HINT), "PICK YOUR MOVE");

    MatchObserver events;
    ASSERT_TRUE(f.driver.RunUntil([&] { return !events.rounds.empty(); }, 20.0));
    EXPECT_FALSE(f.Shown(paths::ANNOUNCEMENT));
    ASSERT_TRUE(f.driver.RunUntil([&] { return f.Shown(paths::ANNOUNCEMENT); }, 10.0));
    EXPECT_EQ(f.Text(paths::ANNOUNCEMENT), game::RoundAnnouncerUI::RoundText(2));
}

TEST(RematchUI, ComesWithTheReturnButtonAndPlaysTheSameMatchAgain)
{
    CombatSceneFixture f;
    f.Load("VOLTARA", game::CommonData::CombatType::OUTDOOR);
    f.Deploy();
    RigRounds(f, true);
    ASSERT_TRUE(f.driver.RunUntil([&] { return f.Shown(paths::RESULT_PANEL); }, 120.0));
    EXPECT_FALSE(f.Shown(paths::REMATCH_BUTTON)); // not before the way back
    ASSERT_TRUE(f.driver.RunUntil([&] { return f.Shown(paths::RETURN_BUTTON); }, 10.0));
    f.engine.Step(kFrame);
    ASSERT_TRUE(f.Usable(paths::REMATCH_BUTTON));

    ASSERT_TRUE(f.input.TapPath(paths::REMATCH_BUTTON));
    f.driver.StepFrames(2);
    EXPECT_TRUE(f.Shown(paths::DEPLOY_BUTTON)); // a new match, at its deploy screen
    const game::UserManager& user = game::UserManager::Get();
    EXPECT_EQ(user.playerCharID, "VOLTARA");
    EXPECT_EQ(user.combatType, game::CommonData::CombatType::OUTDOOR);
    EXPECT_NE(f.engine.Find(std::string(paths::PLAYER_CONTAINER) + "/VOLTARA"), nullptr);
}

} // namespace
