// The combat screen flow: deploy screen, fight, the settings pause, and the result panel's
// timing after the match result, for both outcomes.
#include "game/views/combat/CombatView.h"

#include <gtest/gtest.h>

#include "../../scenes/combat/fixtures/CombatSceneFixture.h"

using namespace combat_scene_test;

namespace {

TEST(CombatView, OpensOnTheDeployScreen)
{
    CombatSceneFixture f;
    f.Load();
    EXPECT_TRUE(f.Shown(paths::PLANE_FINDER));
    EXPECT_TRUE(f.Shown("Canvas/DeployPanel"));
    EXPECT_FALSE(f.Shown(paths::HUD));
    EXPECT_FALSE(f.Shown(paths::RETURN_BUTTON));
    EXPECT_FALSE(f.Shown(paths::SETTINGS_PANEL));
    EXPECT_FALSE(f.Shown(paths::RESULT_PANEL));
    // The scan camera keeps the state the scene gave it until deploy.
    EXPECT_TRUE(f.Shown(paths::PLANE_FINDER_CAMERA));
}

TEST(CombatView, DeployStartsTheFirstCountdownAndShowsTheHud)
{
    CombatSceneFixture f;
    f.Load();
    // Subscribed before the wait, so a tick raised during the 3 s on the deploy screen would be
    // recorded and fail the check.
    MatchObserver events;
    f.driver.RunFor(3.0);
    EXPECT_TRUE(events.ticks.empty()) << "the countdown ran before deploy";
    f.Deploy();
    EXPECT_FALSE(f.Shown(paths::PLANE_FINDER));
    EXPECT_FALSE(f.Shown(paths::PLANE_FINDER_CAMERA));
    EXPECT_FALSE(f.Shown("Canvas/DeployPanel"));
    EXPECT_TRUE(f.Shown(paths::HUD));
    // The first tick is looked for one frame after deploying, and it must carry the full count:
    // "5", not "4".
    f.engine.Step(kFrame);
    ASSERT_FALSE(events.ticks.empty());
    EXPECT_EQ(events.ticks.front().text, "5");
}

TEST(CombatView, SettingsPanelPausesTheCountdown)
{
    CombatSceneFixture f;
    f.Load();
    MatchObserver events;
    f.Deploy();
    // Zero point for the sum below: 2 s counted, 10 s paused and the remaining 3 s put the first
    // round at 15 s.
    const double deployedAt = f.engine.time();
    f.driver.RunFor(2.0);
    ASSERT_TRUE(f.input.TapPath(paths::SETTINGS_BUTTON));
    // Taken after the tap, so ticks up to the pause belong to the baseline and the next 10 s must
    // add none.
    const std::size_t ticks = events.ticks.size();
    f.driver.RunFor(10.0);
    EXPECT_EQ(events.ticks.size(), ticks) << "ticks while paused";
    EXPECT_TRUE(events.rounds.empty());
    ASSERT_TRUE(f.input.TapPath(paths::SETTINGS_CLOSE_BUTTON));
    ASSERT_TRUE(f.driver.RunUntil([&] { return !events.rounds.empty(); }, 10.0));
    // The 5 s countdown took 5 s of unpaused time: the pause took nothing off it.
    EXPECT_NEAR(events.rounds.front().time - deployedAt, 15.0, 0.05);
}

// The parameter says whether the player wins; one body covers both outcomes.
class CombatViewResult : public ::testing::TestWithParam<bool> {};

TEST_P(CombatViewResult, ShowsTheMatchingMarkThenTheReturnButton)
{
    const bool playerWins = GetParam();
    CombatSceneFixture f;
    f.Load();
    MatchObserver events;
    // Rigged before deploying, so the outcome is settled from the first round on and the count of
    // four at the end holds.
    RigRounds(f, playerWins);
    f.Deploy();
    ASSERT_TRUE(f.driver.RunUntil([&] { return !events.results.empty(); }, 90.0));
    EXPECT_EQ(events.results.front(), playerWins);
    const double end = events.resultTime;

    // Opening the settings after the end does not hold the result back.
    ASSERT_TRUE(f.input.TapPath(paths::SETTINGS_BUTTON));
    // Stops on the first frame at or after 1.95 s, with the panel still hidden. The further 0.1 s
    // crosses the 2 s mark, so the panel has to appear inside that narrow window. The settings
    // panel is open all this time.
    f.driver.RunUntil([&] { return f.engine.time() >= end + 1.95; }, 3.0);
    EXPECT_FALSE(f.Shown(paths::RESULT_PANEL));
    f.driver.RunFor(0.1);
    ASSERT_TRUE(f.Shown(paths::RESULT_PANEL));
    // Both marks are compared, so showing the two together fails as surely as showing the wrong
    // one.
    EXPECT_EQ(f.Shown(paths::VICTORY_ICON), playerWins);
    EXPECT_EQ(f.Shown(paths::DEFEAT_ICON), !playerWins);
    // The same window around 4 s after the result, or two seconds after the panel: hidden at 3.95
    // s, shown 0.1 s later.
    f.driver.RunUntil([&] { return f.engine.time() >= end + 3.95; }, 3.0);
    EXPECT_FALSE(f.Shown(paths::RETURN_BUTTON));
    f.driver.RunFor(0.1);
    EXPECT_TRUE(f.Shown(paths::RETURN_BUTTON));
    EXPECT_EQ(events.rounds.size(), 4u) << "a rigged match is four straight rounds";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, CombatViewResult, ::testing::Bool(),
    [](const auto& info) { return info.param ? std::string("Won") : std::string("Lost"); });

TEST(CombatView, ReturnButtonLoadsTheMainMenu)
{
    CombatSceneFixture f;
    f.Load();
    auto* view = f.At(paths::COMBAT_VIEW).GetComponent<game::CombatView>();
    ASSERT_NE(view, nullptr);
    // Switched on by hand, which spares playing a whole match just to make the button tappable.
    view->resultView->SetActive(true);
    view->returnMenuButton->SetActive(true);
    ASSERT_TRUE(f.input.TapPath(paths::RETURN_BUTTON));
    EXPECT_EQ(f.engine.activeSceneName(), game::CommonData::SceneSetup::COMBAT_SCENE) << "loads at the end of the frame";
    f.engine.Step(kFrame);
    EXPECT_EQ(f.engine.activeSceneName(), game::CommonData::SceneSetup::MAIN_MENU_SCENE);
    // The event is static and outlives the scene, so a subscription left behind by a scene object
    // would still be there for the next match.
    EXPECT_FALSE(CombatControl::CombatResult_Event.HasSubscribers());
}

} // namespace
