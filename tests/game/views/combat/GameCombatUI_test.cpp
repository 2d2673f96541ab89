// The combat HUD as the scene configures it: set-up from the roster, the countdown and hit points
// the round engine announces, and the player's move taps handed to the round engine.
#include "game/views/combat/GameCombatUI.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../scenes/combat/fixtures/CombatSceneFixture.h"
#include "game/components/ui/combat/CombatSkillBarUI.h"
#include "game/data/Character_SO.h"
#include "game/managers/ContentManager.h"

using namespace combat_scene_test;

namespace {

// The combat scene already deployed and one frame in, so a test starts with a HUD that is set up
// and listening. A test that needs another fighter has to use the base fixture, because Load()
// runs here without arguments.
struct HudScene : CombatSceneFixture {
    HudScene()
    {
        Load();
        Deploy();
        engine.Step(kFrame); // the HUD's first frame: set-up and subscriptions
    }
    // Looked up at each call and dereferenced unchecked, so it may be used only while the combat
    // scene is loaded.
    game::GameCombatUI& Hud() const { return *At(paths::HUD).GetComponent<game::GameCombatUI>(); }
};

TEST(GameCombatUI, StartsWithFullCountdownFullPipsAndMeleeSelected)
{
    HudScene s;
    // The HUD's first frame has already set it up; running the set-up again must end in the same
    // starting state.
    s.Hud().Setup();
    EXPECT_EQ(s.Text(paths::ROUND_COUNTER), "5");
    EXPECT_EQ(s.VisiblePips(paths::PLAYER_INFO), 4);
    EXPECT_EQ(s.VisiblePips(paths::OPPONENT_INFO), 4);
    // The selected move is the one whose button cannot be used, so melee being unusable while the
    // other two are usable means melee is selected.
    EXPECT_FALSE(s.Usable(paths::MELEE_BUTTON));
    EXPECT_TRUE(s.Usable(paths::RANGED_BUTTON));
    EXPECT_TRUE(s.Usable(paths::SPECIAL_BUTTON));
}

TEST(GameCombatUI, ShowsEachFightersPortraitAndThePlayersMoveIcons)
{
    HudScene s;
    const auto& roster = game::ContentManager::Get().characterList;
    // These keys have to match the two fighters that Load() picks by default.
    const game::Character_SO& player = *roster.at("ZEPHONAR");
    const game::Character_SO& opponent = *roster.at("GROMMEK");
    const auto sprite = [&](std::string_view path) { return s.At(path).GetComponent<engine::ui::Image>()->sprite; };
    // Two null sprites would compare equal, so the player's portrait is shown to exist before it
    // is compared.
    ASSERT_NE(player.combatPortrait, nullptr);
    EXPECT_EQ(sprite(std::string(paths::PLAYER_INFO) + "/Portrait"), player.combatPortrait);
    EXPECT_EQ(sprite(std::string(paths::OPPONENT_INFO) + "/Portrait"), opponent.combatPortrait);
    EXPECT_EQ(sprite(paths::MELEE_BUTTON), player.meleeSkillSprite);
    EXPECT_EQ(sprite(paths::RANGED_BUTTON), player.rangedSkillSprite);
    EXPECT_EQ(sprite(paths::SPECIAL_BUTTON), player.specialSkillSprite);
}

TEST(GameCombatUI, CountdownShowsTheLatestTick)
{
    HudScene s;
    MatchObserver events;
    std::vector<std::string> shown;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        s.engine.Step(kFrame);
        // Until the observer has heard its first tick there is nothing to compare the counter
        // with.
        if (!events.ticks.empty()) {
            EXPECT_EQ(s.Text(paths::ROUND_COUNTER), events.ticks.back().text);
        }
        // Only changes are recorded, so 360 frames shrink to a handful of entries. A skipped
        // number, a step back or a flicker would each alter the list.
        if (shown.empty() || shown.back() != s.Text(paths::ROUND_COUNTER)) shown.push_back(s.Text(paths::ROUND_COUNTER));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
}

TEST(GameCombatUI, PipsFollowEveryRoundResult)
{
    HudScene s;
    MatchObserver events; // subscribed after the HUD: sees each result once the HUD has shown it
    // Kept outside the lambda, so each round is compared once, on the poll that first sees it.
    // Comparing all rounds at the end would fail, since the pips then show only the last one.
    std::size_t checked = 0;
    ASSERT_TRUE(s.driver.RunUntil(
        [&] {
            for (; checked < events.rounds.size(); ++checked) {
                EXPECT_EQ(s.VisiblePips(paths::PLAYER_INFO), events.rounds[checked].playerHp) << "round " << checked;
                EXPECT_EQ(s.VisiblePips(paths::OPPONENT_INFO), events.rounds[checked].opponentHP) << "round " << checked;
            }
            return !events.results.empty();
        },
        90.0));
    // The match's last result takes the loser to no pips at all.
    s.engine.Step(kFrame);
    const auto& last = events.rounds.back();
    // Picks the side that lost: with playerHp at 0 the player's pips are counted, otherwise the
    // opponent's.
    EXPECT_EQ(last.playerHp == 0 ? s.VisiblePips(paths::PLAYER_INFO) : s.VisiblePips(paths::OPPONENT_INFO), 0);
}

TEST(GameCombatUI, TappedMoveGoesToTheRoundEngine)
{
    HudScene s;
    // Emptied first, so the line found below can only come from this tap.
    s.log.Clear();
    ASSERT_TRUE(s.input.TapPath(paths::SPECIAL_BUTTON));
    EXPECT_EQ(s.Control().playerMove, SkillType::SPECIAL);
    // Melee was the selected move until now; choosing another one makes its button usable again.
    EXPECT_TRUE(s.Usable(paths::MELEE_BUTTON));
    EXPECT_TRUE(s.Usable(paths::RANGED_BUTTON));
    EXPECT_FALSE(s.Usable(paths::SPECIAL_BUTTON));
    // The match stops before the opponent's move, which this test does not fix.
    EXPECT_TRUE(s.log.Contains("<color=white>PLAYER: SPECIAL / OPPONENT: "));
}

TEST(GameCombatUI, LeavesTheChannelsWithTheScene)
{
    // The channel is static, so the test compares against the count before the scene existed
    // instead of assuming zero.
    std::size_t before = game::CombatSkillBarUI::SelectMove_Event.SubscriberCount();
    {
        HudScene s;
        EXPECT_EQ(game::CombatSkillBarUI::SelectMove_Event.SubscriberCount(), before + 1);
        // The counts are read right after this call with no frame stepped, while the fixture is
        // still alive. The drop therefore comes from the scene going away, not from the fixture's
        // destructor.
        s.engine.LoadSceneNow(game::CommonData::SceneSetup::MAIN_MENU_SCENE);
        EXPECT_EQ(game::CombatSkillBarUI::SelectMove_Event.SubscriberCount(), before);
        EXPECT_FALSE(CombatControl::TimerTic_Event.HasSubscribers());
    }
}

} // namespace

namespace {

TEST(GameCombatUI, FighterMissingFromTheRosterLeavesEmptyPicturesAndTheHudWorking)
{
    CombatSceneFixture f;
    // The name replaces the player's fighter only, so it is the player's portrait that ends up
    // without a sprite.
    f.Load("NOBODY");
    f.Deploy();
    f.engine.Step(kFrame);
    EXPECT_TRUE(f.log.Contains("GameCombatUI: no roster entry for 'NOBODY'"));
    EXPECT_EQ(f.At(std::string(paths::PLAYER_INFO) + "/Portrait").GetComponent<engine::ui::Image>()->sprite, nullptr);
    // Pips, the preselected melee and the taps do not depend on the roster entry and behave as for
    // a known fighter.
    EXPECT_EQ(f.VisiblePips(paths::PLAYER_INFO), 4);
    EXPECT_FALSE(f.Usable(paths::MELEE_BUTTON));
    ASSERT_TRUE(f.input.TapPath(paths::RANGED_BUTTON));
    EXPECT_EQ(f.Control().playerMove, SkillType::RANGED);
}

} // namespace
