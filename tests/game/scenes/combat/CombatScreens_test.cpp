// The combat scene's screens as a player meets them: the chosen move's look, each round's
// verdict, the fight's sounds, leaving from the pause panel, and the result with its rounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/ui/Image.h"
#include "fixtures/CombatSceneFixture.h"
#include "game/components/ui/combat/MatchScoreUI.h"
#include "game/components/ui/combat/RoundVerdictUI.h"
#include "game/views/combat/LeaveMatchUI.h"

using namespace combat_scene_test;

namespace {

const std::string kVerdict = std::string(paths::HUD) + "/RoundVerdict";
const std::string kLeaveButton = std::string(paths::SETTINGS_PANEL) + "/LeaveButton";
const std::string kConfirm = std::string(paths::SETTINGS_PANEL) + "/ConfirmLeave";
const std::string kConfirmLeave = kConfirm + "/LeaveButton";
const std::string kConfirmStay = kConfirm + "/StayButton";

// Maps a move button's path to that of its ring child. The ring is what marks a move as chosen, so
// a test asks Shown(Ring(button)) instead of inspecting the button's state.
std::string Ring(std::string_view button) { return std::string(button) + "/SelectedRing"; }

// A scene that is already fighting: loaded, deployed and stepped once before the test body starts.
// Whatever happened during that setup, the deploy sound included, is already in the audio
// recording, so tests about sound first take a mark.
struct FightScene : CombatSceneFixture {
    explicit FightScene(CombatType type = CombatType::INDOOR)
    {
        Load("ZEPHONAR", type);
        Deploy();
        engine.Step(kFrame); // the HUD's first frame
    }
    // The downcast is unchecked. It holds only while the fixture's engine is built with a
    // RecordingAudioOutput.
    engine::RecordingAudioOutput& Audio() { return static_cast<engine::RecordingAudioOutput&>(engine.audio()); }
    // Gives the names of the clips played from index `first` on. Callers take played().size() as a
    // mark before the step they care about. With 4 clips at the mark and 6 now, the result holds
    // clips 4 and 5, and with nothing new it is empty.
    std::vector<std::string> ClipsFrom(std::size_t first)
    {
        std::vector<std::string> clips;
        for (std::size_t i = first; i < Audio().played().size(); ++i) clips.push_back(Audio().played()[i].clip);
        return clips;
    }
    // Runs until the next round is decided; false when none is within the time.
    bool RunToDecision(MatchObserver& events)
    {
        // The observer keeps its rounds between calls, so the wait is for one more than it holds
        // now. After one decided round `before` is 1, and the run goes on until there are 2
        // instead of stopping at once on the old one.
        const std::size_t before = events.rounds.size();
        return driver.RunUntil([&] { return events.rounds.size() > before; }, 10.0);
    }
};

TEST(CombatScreens, TheChosenMoveIsRingedAndDrawnAtFullColourNotAsUnusable)
{
    FightScene s;
    // No button has been tapped yet: melee is the move chosen at the start of a fight.
    EXPECT_TRUE(s.Shown(Ring(paths::MELEE_BUTTON)));
    EXPECT_FALSE(s.Shown(Ring(paths::RANGED_BUTTON)));
    ASSERT_TRUE(s.input.TapPath(paths::SPECIAL_BUTTON));
    s.engine.Step(kFrame);
    EXPECT_TRUE(s.Shown(Ring(paths::SPECIAL_BUTTON)));
    EXPECT_FALSE(s.Shown(Ring(paths::MELEE_BUTTON)));
    EXPECT_FALSE(s.Usable(paths::SPECIAL_BUTTON)) << "the chosen move is still not tapped twice";
    // The chosen button is disabled so that it can't be tapped again, which makes disabledColor
    // the tint it is drawn with. Full red and full alpha mean it is neither darkened nor faded
    // like a move that can't be used.
    const engine::Color tint = s.ButtonAt(paths::SPECIAL_BUTTON).disabledColor;
    EXPECT_EQ(tint.r, 1.0f);
    EXPECT_EQ(tint.a, 1.0f);
}

TEST(CombatScreens, FighterNamesAreLabelsBesideThePortraits)
{
    FightScene s;
    // The label carries the character's display name, not the upper-case id that Load was given.
    EXPECT_EQ(s.Text(std::string(paths::PLAYER_INFO) + "/Name"), "Zephonar");
    EXPECT_EQ(s.Text(std::string(paths::OPPONENT_INFO) + "/Name"), "Grommek");
}

TEST(CombatScreens, EachDecidedRoundShowsBothMovesAndTheVerdictWhileItIsPlayedOut)
{
    FightScene s;
    // Has to exist before time runs on, so that the first decision is among its rounds.
    MatchObserver events;
    EXPECT_FALSE(s.Shown(kVerdict));
    ASSERT_TRUE(s.input.TapPath(paths::RANGED_BUTTON));
    ASSERT_TRUE(s.RunToDecision(events));
    ASSERT_TRUE(s.Shown(kVerdict));
    const CombatControl& c = s.Control();
    EXPECT_EQ(s.Text(kVerdict + "/PlayerMove"), "RANGED");
    // The opponent's move isn't fixed by this test, so the expected text comes from the control's
    // own state after the decision.
    EXPECT_EQ(s.Text(kVerdict + "/OpponentMove"), std::string(game::EnumName(c.opponentMove)));
    // Either side may win here. The result is read from the observer, and the verdict and the
    // relation between the moves must both agree with it.
    const bool won = events.rounds.back().playerWon;
    EXPECT_EQ(s.Text(kVerdict + "/Verdict"), won ? game::RoundVerdictUI::WON_TEXT : game::RoundVerdictUI::LOST_TEXT);
    EXPECT_EQ(s.Text(kVerdict + "/Relation"), won ? game::RoundVerdictUI::BEATS_TEXT : game::RoundVerdictUI::LOSES_TO_TEXT);
    const auto* icon = s.At(kVerdict + "/OpponentMoveIcon").GetComponent<engine::ui::Image>();
    const auto& grommek = *game::ContentManager::Get().characterList.at("GROMMEK");
    // Indexed by the move's enum value, so the order must stay melee, ranged, special. The
    // comparison is by pointer: the icon has to show the very sprite that the opponent's character
    // data holds.
    const engine::Sprite* expected[] = {grommek.meleeSkillSprite, grommek.rangedSkillSprite, grommek.specialSkillSprite};
    EXPECT_EQ(icon->sprite, expected[static_cast<int>(c.opponentMove)]);

    // Gone before the next countdown starts, and back for the next decision.
    s.driver.RunFor(game::CommonData::CombatDataSetup::ROUND_ANIMATION_TIME + 0.1);
    // The run above goes 0.1 s beyond the animation time, so this check falls just after the
    // verdict's end and not on the frame where it goes.
    EXPECT_FALSE(s.Shown(kVerdict));
    // The first round is already recorded, so this waits for the second decision.
    ASSERT_TRUE(s.RunToDecision(events));
    EXPECT_TRUE(s.Shown(kVerdict));
}

TEST(CombatScreens, TheFightBeepsTheLastSecondsThudsOnTheHitAndPlaysTheRoundsJingle)
{
    FightScene s;
    MatchObserver events;
    // The mark comes after the constructor, which keeps the deploy sound out of the counts below.
    const std::size_t first = s.Audio().played().size();
    ASSERT_TRUE(s.RunToDecision(events));
    const auto clips = s.ClipsFrom(first);
    EXPECT_EQ(std::count(clips.begin(), clips.end(), "sfx/countdown"), 3) << "one beep for each of 3, 2 and 1";
    // Guards the back() that follows, which is undefined on an empty vector.
    ASSERT_FALSE(clips.empty());
    // RunToDecision stops as soon as the round is recorded, so the hit must be the latest clip at
    // that moment. The jingle has to come later, and the second mark below is there to catch it.
    EXPECT_EQ(clips.back(), "sfx/hit");
    const std::size_t decided = s.Audio().played().size();
    s.driver.RunFor(1.0);
    const auto after = s.ClipsFrom(decided);
    const char* jingle = events.rounds.back().playerWon ? "sfx/round_win" : "sfx/round_lose";
    // Exactly one: a jingle started again on later frames of the same second would fail here.
    EXPECT_EQ(std::count(after.begin(), after.end(), jingle), 1);
}

TEST(CombatScreens, ButtonsClickAndDeployingWhooshes)
{
    // Uses the plain fixture, because FightScene deploys and steps a frame in its constructor, and
    // here the deploy sound has to be the last clip right after Deploy().
    CombatSceneFixture f;
    f.Load();
    auto& audio = static_cast<engine::RecordingAudioOutput&>(f.engine.audio());
    f.Deploy();
    ASSERT_FALSE(audio.played().empty());
    EXPECT_EQ(audio.played().back().clip, "sfx/deploy");
    f.engine.Step(kFrame);
    // The order matters: the close button can be tapped only once the settings button has opened
    // its panel. The clip count is compared straight after each tap, before the test steps a
    // frame, so the click has to come from the tap itself and be its only sound.
    for (std::string_view button : {paths::RANGED_BUTTON, paths::SETTINGS_BUTTON, paths::SETTINGS_CLOSE_BUTTON}) {
        const std::size_t before = audio.played().size();
        ASSERT_TRUE(f.input.TapPath(button));
        ASSERT_EQ(audio.played().size(), before + 1) << button;
        EXPECT_EQ(audio.played().back().clip, "ui/click") << button;
        f.engine.Step(kFrame);
    }
}

TEST(CombatScreens, LeavingFromThePausePanelAsksFirstAndThenReturnsToTheMenu)
{
    FightScene s;
    ASSERT_TRUE(s.input.TapPath(paths::SETTINGS_BUTTON));
    EXPECT_FALSE(s.Shown(kConfirm));
    ASSERT_TRUE(s.input.TapPath(kLeaveButton));
    EXPECT_TRUE(s.Shown(kConfirm));
    EXPECT_EQ(s.Text(kConfirm + "/Question"), game::LeaveMatchUI::QUESTION_TEXT);

    // Staying keeps the match, still paused.
    const std::string counter = s.Text(paths::ROUND_COUNTER);
    ASSERT_TRUE(s.input.TapPath(kConfirmStay));
    EXPECT_FALSE(s.Shown(kConfirm));
    EXPECT_TRUE(s.Shown(paths::SETTINGS_PANEL));
    // Two seconds would take a running countdown down by about two, so an unchanged text shows
    // that the match is still paused behind the panel.
    s.driver.RunFor(2.0);
    EXPECT_EQ(s.Text(paths::ROUND_COUNTER), counter);

    // Asked again and confirmed: the main menu loads.
    ASSERT_TRUE(s.input.TapPath(kLeaveButton));
    ASSERT_TRUE(s.input.TapPath(kConfirmLeave));
    // The confirmed tap asks for the scene change, and a frame has to pass before the menu's
    // object can be found.
    s.engine.Step(kFrame);
    EXPECT_NE(s.engine.Find(kMenuStub), nullptr);
}

TEST(CombatScreens, ClosingThePausePanelForgetsAnOpenQuestion)
{
    FightScene s;
    ASSERT_TRUE(s.input.TapPath(paths::SETTINGS_BUTTON));
    ASSERT_TRUE(s.input.TapPath(kLeaveButton));
    // Switches the panel off and on directly, not through its buttons. The question must therefore
    // be dropped by the panel's own activation or deactivation, whichever way it gets closed.
    s.At(paths::SETTINGS_PANEL).SetActive(false);
    s.At(paths::SETTINGS_PANEL).SetActive(true);
    EXPECT_FALSE(s.Shown(kConfirm));
}

// One outcome to play through. `name` becomes the end of the test's name, so it must be made of
// letters, digits or underscores and differ between cases.
struct ResultCase {
    const char* name;
    bool playerWins;
};

class CombatResultScreen : public ::testing::TestWithParam<ResultCase> {};

TEST_P(CombatResultScreen, ShowsTheOutcomesRibbonAndTheRoundsWonAndLost)
{
    const ResultCase c = GetParam();
    FightScene s;
    MatchObserver events;
    // Rigged before any time runs, so every round goes the same way. The score below counts on
    // that.
    RigRounds(s, c.playerWins);
    ASSERT_TRUE(s.driver.RunUntil([&] { return s.Shown(paths::RESULT_PANEL); }, 120.0));
    EXPECT_EQ(s.Shown(paths::VICTORY_ICON), c.playerWins);
    EXPECT_EQ(s.Shown(paths::DEFEAT_ICON), !c.playerWins);
    // With all rounds going one way, the loser's hit points run out one per round. The winner has
    // then won TOTAL_HP rounds and lost none, so a win reads (total, 0) and a defeat (0, total).
    const int total = game::CommonData::CombatDataSetup::TOTAL_HP;
    const std::string expected = c.playerWins ? game::MatchScoreUI::ScoreText(total, 0) : game::MatchScoreUI::ScoreText(0, total);
    EXPECT_EQ(s.Text(std::string(paths::RESULT_PANEL) + "/Score"), expected);
    // The two marks differ in their pictures, not only in their words.
    const auto sprite = [&](std::string_view path) { return s.At(path).GetComponent<engine::ui::Image>()->sprite; };
    EXPECT_NE(sprite(paths::VICTORY_ICON), sprite(paths::DEFEAT_ICON));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, CombatResultScreen,
    ::testing::Values(ResultCase{"Won", true}, ResultCase{"Lost", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CombatScreens, TheCountdownShowsOnlyWhileItCounts)
{
    FightScene s;
    MatchObserver events;
    EXPECT_TRUE(s.Shown(paths::ROUND_COUNTER));
    EXPECT_TRUE(s.Shown(paths::COUNTDOWN_HINT));
    ASSERT_TRUE(s.driver.RunUntil([&] { return !events.rounds.empty(); }, 10.0));
    EXPECT_EQ(s.Text(paths::ROUND_COUNTER), "0") << "the round engine's text is left as it was";
    EXPECT_FALSE(s.Shown(paths::ROUND_COUNTER)) << "no \"0\" through the round's presentation";
    EXPECT_FALSE(s.Shown(paths::COUNTDOWN_HINT));
    // The text going back to "5" marks the start of the next countdown, which is when the counter
    // and its hint have to return.
    ASSERT_TRUE(s.driver.RunUntil([&] { return s.Text(paths::ROUND_COUNTER) == "5"; }, 5.0));
    EXPECT_TRUE(s.Shown(paths::ROUND_COUNTER));
    EXPECT_TRUE(s.Shown(paths::COUNTDOWN_HINT));

    // Nothing is rigged here: either side may win, as long as the match ends within the time.
    ASSERT_TRUE(s.driver.RunUntil([&] { return s.Shown(paths::RESULT_PANEL); }, 60.0));
    EXPECT_FALSE(s.Shown(paths::ROUND_COUNTER)) << "nothing counts under the result";
    EXPECT_FALSE(s.Shown(paths::COUNTDOWN_HINT));
}

} // namespace
