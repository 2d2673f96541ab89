// The scale toggle and the way back to the title screen.
#include "prototype/UIManager.h"

#include <gtest/gtest.h>

#include "engine/scene/Transform.h"
#include "fixtures/ArenaFixture.h"

using namespace prototypetest;
namespace paths = prototype::arena_paths;

namespace {
// Checks the sizes of the four fighter models and the return to the title scene. The scale
// buttons, or the methods called directly, set one scale per character on both sides, and
// ExpectScales compares all four models with one Scales pair. Leaving the arena takes effect when
// the frame ends, so that test steps once before looking for the new scene.
struct Scales {
    engine::Vector3 zephon;
    engine::Vector3 grommek;
};

void ExpectScales(Arena& a, Scales s)
{
    EXPECT_EQ(a.Object(paths::PLAYER_ZEPHONAR).transform().localScale(), s.zephon);
    EXPECT_EQ(a.Object(paths::COMPUTER_ZEPHONAR).transform().localScale(), s.zephon);
    EXPECT_EQ(a.Object(paths::PLAYER_GROMMEK).transform().localScale(), s.grommek);
    EXPECT_EQ(a.Object(paths::COMPUTER_GROMMEK).transform().localScale(), s.grommek);
}

constexpr Scales kLarge{{0.02f, 0.02f, 0.02f}, {2.0f, 2.0f, 2.0f}};
constexpr Scales kSmall{{0.001f, 0.001f, 0.001f}, {0.1f, 0.1f, 0.1f}};
} // namespace

TEST(UIManager, TheScaleButtonsResizeAllFourModelsHiddenOnesToo)
{
    Arena a;
    // Makes sure that a hidden model really is among those resized below.
    ASSERT_FALSE(a.Object(paths::PLAYER_GROMMEK).activeInHierarchy());
    a.Tap(paths::LARGE_BUTTON);
    EXPECT_TRUE(a.ui->largeScale);
    ExpectScales(a, kLarge);
    a.Tap(paths::SMALL_BUTTON);
    EXPECT_FALSE(a.ui->largeScale);
    ExpectScales(a, kSmall);
}

TEST(UIManager, ScalesSetUpInTheSceneAreOverwrittenBeforeUse)
{
    Arena a;
    // One large and one small field are changed, so both methods are shown to ignore values
    // written beforehand.
    a.ui->largeScZephon = {5.0f, 5.0f, 5.0f};
    a.ui->smallScGrommek = {7.0f, 7.0f, 7.0f};
    a.ui->LargeScale();
    ExpectScales(a, kLarge);
    a.ui->SmallScale();
    ExpectScales(a, kSmall);
}

TEST(UIManager, ASwappedInModelShowsAtTheChosenScale)
{
    Arena a;
    // Grommek is still hidden on the player's side when the scale is chosen, so the size must be
    // applied before the swap shows it.
    a.ui->LargeScale();
    a.chars->Arrow();
    EXPECT_EQ(a.Object(paths::PLAYER_GROMMEK).transform().localScale(), kLarge.grommek);
}

TEST(UIManager, TheTitleButtonReturnsToBuildIndexZeroAndEndsTheMatch)
{
    Arena a;
    a.Tap(paths::START_BUTTON);
    a.driver.RunFor(3.0);
    // While the match is fought the title button is off the screen; the way back still ends it.
    EXPECT_FALSE(a.Object(paths::TITLE_BUTTON).activeInHierarchy());
    a.ui->ReLoadTitleScreen();
    EXPECT_EQ(a.engine.activeSceneName(), prototype::PROTOTYPE_ARENA_SCENE); // loads when the frame ends
    a.driver.StepFrames(1);
    EXPECT_EQ(a.engine.activeSceneIndex(), 0);
    EXPECT_EQ(a.engine.Find(paths::MATCH), nullptr);
    // Gives a round sequence that outlived its scene time to log its line, which must not appear.
    a.driver.RunFor(15.0);
    EXPECT_EQ(a.Count("<color=blue>PlayRound 1 - 1</color>"), 0);
}
