// The combat scene played as a player plays it: taps by path from deploy to the main menu, and
// the scene's configuration that the play relies on.
#include "game/scenes/combat/CombatScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ar/ArAnchor.h"
#include "engine/render/Camera.h"
#include "engine/render/PlaneFinderVisual.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "fixtures/CombatSceneFixture.h"
#include "autoplay/CombatSceneAutoplay.h"
#include "game/scenes/combat/PlaneFinderPrompt.h"
#include "tests/support/VectorNear.h"

using namespace combat_scene_test;

namespace {

// Drives the combat scene through its buttons, from the scan and the deploy through the rounds to
// the result and back to the main menu, and checks the layout and settings this depends on. Most
// tests load a CombatSceneFixture, deploy, then run the driver's clock and read objects by path,
// while MatchObserver records rounds, ticks and results for the whole-match test. Deploying must
// wait for the scan, so tests that need fighters or the HUD go through it first. kMoveButtons and
// kMoves are parallel: the same index means the same move in both.
constexpr std::string_view kMoveButtons[] = {paths::RANGED_BUTTON, paths::SPECIAL_BUTTON, paths::MELEE_BUTTON};
constexpr SkillType kMoves[] = {SkillType::RANGED, SkillType::SPECIAL, SkillType::MELEE};

void ExpectNear(engine::Vector3 a, engine::Vector3 b) { testsupport::ExpectNear(a, b, 1e-4f); }

// One way to play the whole match: the name the test is listed under, the player's character and
// the arena type.
struct PlayCase {
    const char* name;
    const char* player;
    CombatType type;
};

class CombatScenePlay : public ::testing::TestWithParam<PlayCase> {};

// Plays one match to its end and checks each stage on the way. The number of rounds is not known
// beforehand, so the loop runs on what the observer has recorded instead of a count.
TEST_P(CombatScenePlay, PlaysAWholeMatchThroughItsButtons)
{
    const PlayCase c = GetParam();
    CombatSceneFixture f;
    f.Load(c.player, c.type);
    // Created before the deploy, so that it is there to record from the first round on.
    MatchObserver events;

    // Deploy screen: the scan prompt, then the deploy tap.
    EXPECT_TRUE(f.Shown(paths::PLANE_FINDER));
    EXPECT_TRUE(f.Shown(paths::DEPLOY_BUTTON));
    EXPECT_FALSE(f.Shown(paths::HUD));
    EXPECT_FALSE(f.Shown(paths::RETURN_BUTTON));
    EXPECT_EQ(f.Text(paths::DEPLOY_PROMPT), game::PlaneFinderPrompt::SCANNING_TEXT);
    f.Deploy();
    EXPECT_TRUE(f.Shown(paths::HUD));
    EXPECT_FALSE(f.Shown(paths::PLANE_FINDER));
    EXPECT_FALSE(f.Shown(paths::PLANE_FINDER_CAMERA));
    EXPECT_FALSE(f.Shown(paths::DEPLOY_BUTTON));

    // Rounds: a new move each round, tapped a second into its countdown; in the first round the
    // settings panel is opened and closed again.
    std::size_t round = 0;
    while (events.results.empty()) {
        // The number of rounds finished so far. The pause check expects it unchanged, and the wait
        // further down ends when it has grown.
        const std::size_t before = events.rounds.size();
        f.driver.RunFor(1.0);
        // Cycles through ranged, special and melee. Round index 4 gives 4 % 3 = 1, the special
        // move again.
        const std::size_t pick = round % 3;
        if (f.Usable(kMoveButtons[pick])) {
            ASSERT_TRUE(f.input.TapPath(kMoveButtons[pick]));
        }
        EXPECT_EQ(f.Control().playerMove, kMoves[pick]);
        if (round == 0) {
            // The counter's text just before the pause. Three seconds later it must read the same,
            // which shows that the countdown stood still and did not merely fail to end the round.
            const std::string shown = f.Text(paths::ROUND_COUNTER);
            ASSERT_TRUE(f.input.TapPath(paths::SETTINGS_BUTTON));
            EXPECT_TRUE(f.Shown(paths::SETTINGS_PANEL));
            f.driver.RunFor(3.0);
            EXPECT_EQ(f.Text(paths::ROUND_COUNTER), shown);
            EXPECT_EQ(events.rounds.size(), before) << "the round ended while paused";
            ASSERT_TRUE(f.input.TapPath(paths::SETTINGS_CLOSE_BUTTON));
            EXPECT_FALSE(f.Shown(paths::SETTINGS_PANEL));
        }
        // Waits for this round's result. The limit keeps a round that does not end from hanging
        // the test.
        ASSERT_TRUE(f.driver.RunUntil([&] { return events.rounds.size() > before; }, 10.0));
        ++round;
        // The next pass taps one second into a countdown, so it has to begin when that countdown
        // shows 5. After the deciding round no further countdown is awaited, hence the check for a
        // result.
        if (events.results.empty()) {
            ASSERT_TRUE(f.driver.RunUntil([&] { return events.ticks.back().text == "5"; }, 4.0));
        }
    }
    // The bounds fit a match that ends with one side's fourth lost round: 4 to 0 takes four rounds
    // and 4 to 3 takes seven.
    EXPECT_GE(events.rounds.size(), 4u);
    EXPECT_LE(events.rounds.size(), 7u);

    // Result: the matching mark 2 s after the match result, the return button 2 s after that.
    const bool won = events.results.front();
    // The time the observer noted for the result, on the engine's clock. The delays are measured
    // from here and not from when the loop above noticed the result.
    const double end = events.resultTime;
    // Brackets the 2 s delay: nothing may show at 1.95 s, and the panel must be up 0.1 s later, at
    // about 2.05 s. The return button is bracketed in the same way around 4 s.
    f.driver.RunUntil([&] { return f.engine.time() >= end + 1.95; }, 3.0);
    EXPECT_FALSE(f.Shown(paths::RESULT_PANEL));
    f.driver.RunFor(0.1);
    EXPECT_TRUE(f.Shown(paths::RESULT_PANEL));
    // Both icons are checked, so a panel that shows the two together, or neither, fails.
    EXPECT_EQ(f.Shown(paths::VICTORY_ICON), won);
    EXPECT_EQ(f.Shown(paths::DEFEAT_ICON), !won);
    EXPECT_FALSE(f.Shown(paths::RETURN_BUTTON));
    EXPECT_TRUE(f.Shown(paths::HUD));
    f.driver.RunUntil([&] { return f.engine.time() >= end + 3.95; }, 3.0);
    EXPECT_FALSE(f.Shown(paths::RETURN_BUTTON));
    f.driver.RunFor(0.1);
    ASSERT_TRUE(f.Shown(paths::RETURN_BUTTON));

    ASSERT_TRUE(f.input.TapPath(paths::RETURN_BUTTON));
    // The change of scene needs a frame after the tap before the main menu is the active scene.
    f.engine.Step(kFrame);
    EXPECT_EQ(f.engine.activeSceneName(), game::CommonData::SceneSetup::MAIN_MENU_SCENE);
    EXPECT_NE(f.engine.Find(kMenuStub), nullptr);
    EXPECT_TRUE(f.log.Contains(won ? "<color=green>YOU WIN</color>" : "<color=red>YOU LOSE</color>"));
}

// Each case's name becomes part of its test's name, so it must be unique and hold only letters,
// digits and underscores. The two cases cover both arena types, each with a different player
// character.
INSTANTIATE_TEST_SUITE_P(Arenas, CombatScenePlay,
    ::testing::Values(PlayCase{"HeroOnTheTable", "ZEPHONAR", CombatType::INDOOR},
        PlayCase{"MonsterLifeSize", "MAGMOROTH", CombatType::OUTDOOR}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CombatScene, DeployWaitsForTheScanToFindASurface)
{
    CombatSceneFixture f;
    f.Load();
    EXPECT_FALSE(f.Usable(paths::DEPLOY_BUTTON));
    // A tap on a button that is not usable has to be refused, not only drawn as disabled.
    EXPECT_FALSE(f.input.TapPath(paths::DEPLOY_BUTTON));
    // A little over the scan time, so that rounding in the frame steps can't leave the scan
    // unfinished.
    f.driver.RunFor(kScanTime + 0.1);
    EXPECT_TRUE(f.Usable(paths::DEPLOY_BUTTON));
    EXPECT_EQ(f.Text(paths::DEPLOY_PROMPT), game::PlaneFinderPrompt::FOUND_TEXT);
    EXPECT_TRUE(f.At(paths::PLANE_FINDER).GetComponent<engine::render::PlaneFinderVisual>()->planeFound);
}

TEST(CombatScene, TheArenaStaysWhereItWasAnchoredAfterDeploy)
{
    CombatSceneFixture f;
    f.Load();
    f.Deploy();
    engine::Transform& arena = f.At(paths::ARENA).transform();
    // Without an anchor set, the position check below could pass merely because nothing had moved
    // the arena.
    ASSERT_TRUE(f.At(paths::ARENA).GetComponent<ar::ArAnchor>()->anchored());
    // A copy of the position, while arena is a reference to the live transform that is read again
    // after the camera has turned.
    const engine::Vector3 anchoredAt = arena.position();
    // On the table top, where the camera aims.
    EXPECT_NEAR(anchoredAt.y, 0.0f, 1e-4f);
    // The phone moves on during the fight; the arena does not.
    f.At(paths::AR_CAMERA).transform().SetLocalEulerAngles({50.0f, 20.0f, 0.0f});
    // Long enough for the fight to go on after the camera has turned, so an arena that followed
    // the view would be caught.
    f.driver.RunFor(6.0);
    ExpectNear(arena.position(), anchoredAt);
}

TEST(CombatScene, FightersFaceEachOtherWithThePlayerNearestTheCamera)
{
    CombatSceneFixture f;
    f.Load();
    f.Deploy();
    const engine::Transform& player = f.At(paths::PLAYER_CONTAINER).transform();
    const engine::Transform& opponent = f.At(paths::OPPONENT_CONTAINER).transform();
    const engine::Vector3 camera = f.At(paths::AR_CAMERA).transform().position();
    EXPECT_LT(engine::Vector3::Distance(player.position(), camera), engine::Vector3::Distance(opponent.position(), camera));
    // Each fighter looks along its container's +z, straight at the other.
    const engine::Vector3 forward{0.0f, 0.0f, 1.0f};
    const engine::Vector3 towardsOpponent = opponent.position() - player.position();
    const engine::Vector3 playerLooks = player.rotation() * forward;
    const engine::Vector3 opponentLooks = opponent.rotation() * forward;
    // The sign of the dot product over x and z tells the facing. With the player at z -1 and the
    // opponent at z 1, the way across is (0, 0, 2): a player looking along +z gives 2, and an
    // opponent looking back along -z gives -2.
    EXPECT_GT(playerLooks.x * towardsOpponent.x + playerLooks.z * towardsOpponent.z, 0.0f);
    EXPECT_LT(opponentLooks.x * towardsOpponent.x + opponentLooks.z * towardsOpponent.z, 0.0f);
    EXPECT_NE(f.At(paths::PLAYER_CONTAINER).Find("ZEPHONAR"), nullptr);
    EXPECT_NE(f.At(paths::OPPONENT_CONTAINER).Find("GROMMEK"), nullptr);
}

TEST(CombatScene, CanvasFitsAPortraitPhoneAndEveryButtonLiesOnIt)
{
    CombatSceneFixture f;
    f.Load();
    const auto* scaler = f.At("Canvas").GetComponent<engine::ui::CanvasScaler>();
    // Asserted, not just expected, because the next lines read through the pointer.
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->referenceResolution, (engine::Vector2{1080.0f, 1920.0f}));
    EXPECT_EQ(scaler->screenMatchMode, engine::ui::ScreenMatchMode::Expand);
    EXPECT_NE(f.At("Canvas").GetComponent<engine::ui::GraphicRaycaster>(), nullptr);
    ASSERT_NE(engine::render::Camera::FindActive(f.engine), nullptr);

    // The limits come from the canvas's own rect, so the buttons are compared in the same
    // coordinates and not in the reference resolution.
    const engine::ui::Rect screen = f.At("Canvas").GetComponent<engine::ui::RectTransform>()->WorldRect();
    // The list includes buttons that are hidden at this point, such as the return button; their
    // rects are checked before they are ever shown.
    for (std::string_view path : {paths::DEPLOY_BUTTON, paths::MELEE_BUTTON, paths::RANGED_BUTTON, paths::SPECIAL_BUTTON,
             paths::SETTINGS_BUTTON, paths::SETTINGS_CLOSE_BUTTON, paths::RETURN_BUTTON}) {
        const engine::ui::Rect r = f.At(path).GetComponent<engine::ui::RectTransform>()->WorldRect();
        EXPECT_GE(r.x, screen.x) << path;
        EXPECT_GE(r.y, screen.y) << path;
        EXPECT_LE(r.xMax(), screen.xMax()) << path;
        EXPECT_LE(r.yMax(), screen.yMax()) << path;
        EXPECT_NE(f.At(path).GetComponent<engine::ui::Button>(), nullptr) << path;
    }
}

TEST(CombatScene, TapsOnTheScreenReachTheButtonsDrawnThere)
{
    CombatSceneFixture f;
    f.Load();
    f.driver.RunFor(kScanTime + 0.1);
    // Gives the middle of a button on the screen. Tapping a point instead of a path lets whatever
    // is drawn on top take the tap, which is what this test is about.
    const auto centre = [&](std::string_view path) {
        return f.At(path).GetComponent<engine::ui::RectTransform>()->WorldRect().center();
    };
    ASSERT_TRUE(f.input.TapAt(centre(paths::DEPLOY_BUTTON)));
    // The HUD comes up after the deploy tap, so a frame is run before its buttons are tapped.
    f.engine.Step(kFrame);
    ASSERT_TRUE(f.input.TapAt(centre(paths::SPECIAL_BUTTON)));
    EXPECT_EQ(f.Control().playerMove, SkillType::SPECIAL);
    ASSERT_TRUE(f.input.TapAt(centre(paths::SETTINGS_BUTTON)));
    // The open settings panel shields the move buttons beneath it.
    EXPECT_FALSE(f.input.TapAt(centre(paths::MELEE_BUTTON)));
    ASSERT_TRUE(f.input.TapAt(centre(paths::SETTINGS_CLOSE_BUTTON)));
    EXPECT_FALSE(f.Shown(paths::SETTINGS_PANEL));
}

TEST(CombatScene, BadScanTimeSettingFallsBackToTheKitsDefault)
{
    engine::HostSettings settings = ShippedContent();
    // Not a number, so it can't be read as a time. The engine is built by hand here because the
    // setting must be in place before the engine is constructed.
    settings.values[std::string(paths::SCAN_TIME_SETTING)] = "soon";
    engine::MemoryLogSink log;
    engine::Engine engine{settings, CombatProfile()};
    // The sink is added before the boot and the scene load, so a message logged during either is
    // caught.
    engine.log().AddSink(log);
    CombatSceneFixture::InstallContent(engine);
    engine.Boot();
    engine.Step(kFrame);
    // The scene takes its fighters and arena from the user manager, so these are set before it is
    // loaded.
    game::UserManager::Get().playerCharID = "ZEPHONAR";
    game::UserManager::Get().opponentCharID = "GROMMEK";
    game::UserManager::Get().combatType = CombatType::INDOOR;
    engine.LoadSceneNow(game::CommonData::SceneSetup::COMBAT_SCENE);
    // The fallback must not be silent: the log has to mention the setting as well as the plane
    // finder taking its default.
    EXPECT_TRUE(log.Contains("ar.scan_time"));
    EXPECT_FLOAT_EQ(engine.Find(paths::PLANE_FINDER)->GetComponent<ar::ArPlaneFinder>()->scanTime,
        ar::ArPlaneFinder::kDefaultScanTime);
}

// Runs the same match twice with seed 42, each time in a new fixture. The first run's result and
// log are kept, and the second must match them in winner, number of rounds and each logged line.
TEST(CombatSceneAutoplay, PlaysTheSceneToTheMainMenuAndRepeatsWithTheSameSeed)
{
    autoplay::CombatScenePlayResult first;
    std::vector<std::string> firstLines;
    for (int run = 0; run < 2; ++run) {
        CombatSceneFixture f;
        game::UserManager::Get().playerCharID = "VOLTARA";
        game::UserManager::Get().opponentCharID = game::UserManager::Get().GetBotOpponent();
        game::UserManager::Get().combatType = CombatType::INDOOR;
        // A new sink for each run, so the second run's lines are compared without the first run's
        // in front of them.
        engine::MemoryLogSink lines;
        const autoplay::CombatScenePlayResult r = autoplay::PlayCombatSceneHeadless(f.engine, 42, &lines);
        EXPECT_TRUE(r.finished);
        EXPECT_TRUE(r.returnedToMenu);
        EXPECT_GE(r.rounds, 4);
        EXPECT_LE(r.rounds, 7);
        EXPECT_GT(r.moveTaps, 0);
        EXPECT_TRUE(r.fightersPlaced);
        // The logged outcome must agree with the reported one, whichever side the seed lets win.
        EXPECT_TRUE(lines.Contains(r.playerWon ? "<color=green>YOU WIN</color>" : "<color=red>YOU LOSE</color>"));
        if (run == 0) {
            first = r;
            firstLines = lines.texts();
        } else {
            EXPECT_EQ(r.playerWon, first.playerWon);
            EXPECT_EQ(r.rounds, first.rounds);
            // The strictest of the comparisons: the lines must be the same in text, number and
            // order, so a difference in the middle of a match shows even when the winner and the
            // number of rounds agree.
            EXPECT_EQ(lines.texts(), firstLines);
        }
    }
}

// A side whose character has no combat model plays its rounds unseen: the autoplay says so.
TEST(CombatSceneAutoplay, SaysWhenAFighterWasNotPlaced)
{
    CombatSceneFixture f;
    game::UserManager::Get().playerCharID = "VOLTARA";
    game::UserManager::Get().opponentCharID = "NO_SUCH_FIGHTER";
    game::UserManager::Get().combatType = CombatType::INDOOR;
    const autoplay::CombatScenePlayResult r = autoplay::PlayCombatSceneHeadless(f.engine, 42);
    // A fighter that can't be placed does not stop the match: the play still finishes, and only
    // fightersPlaced reports the gap.
    EXPECT_TRUE(r.finished);
    EXPECT_FALSE(r.fightersPlaced);
}

} // namespace

namespace {

// Loads the scene directly and taps before a frame has been stepped. The tap must be refused, and
// the HUD must still be hidden after the first frame, which shows that the early tap was not kept
// and acted on later.
TEST(CombatScene, DeployCanNotBeTappedBeforeTheScenesFirstFrame)
{
    CombatSceneFixture f;
    game::UserManager::Get().playerCharID = "ZEPHONAR";
    game::UserManager::Get().opponentCharID = "GROMMEK";
    game::UserManager::Get().combatType = CombatType::INDOOR;
    f.engine.LoadSceneNow(game::CommonData::SceneSetup::COMBAT_SCENE);
    EXPECT_FALSE(f.input.TapPath(paths::DEPLOY_BUTTON));
    f.engine.Step(kFrame);
    EXPECT_FALSE(f.Shown(paths::HUD));
}

} // namespace
