// What a player sees of the arena's setup and outcome: the setup leaves with the match and the
// way back returns after it, the outdoor ring stands outdoors, the large scale shows larger
// fighters, each outcome has its own ribbon, and the round's number has its caption.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "../fixtures/ArenaFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelPart.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "autoplay/UiProbe.h"

namespace {

using namespace prototypetest;
namespace paths = prototype::arena_paths;


// Plays the arena through its buttons and checks what stands on the screen, in the rings and on
// the cameras. Each test builds an Arena, taps a button by path, steps a frame or two, and then
// reads object state, since the checks look at the scene after it has run on. Shown answers
// visibility questions by path, and Include gathers a fighter's extent along x into a Reach. Tests
// that need a decided match set the random source before tapping start, then step until the banner
// appears.
bool Shown(Arena& a, const char* path) { return autoplay::Shown(&a.Object(path)); }

TEST(PrototypeArenaLayout, TheSetupLeavesWithTheMatchAndTheWayBackReturnsAfterIt)
{
    Arena a;
    for (const char* path : {paths::SETUP, paths::SCALE, paths::TITLE_BUTTON}) EXPECT_TRUE(Shown(a, path)) << path;
    EXPECT_FALSE(Shown(a, paths::ROUND_ROW)) << "a round number before any round";

    // Set before the start button is tapped, so the match runs on the rigged draws from its first
    // round.
    a.admin->randomRange = AlwaysLast(); // the computer wins every round against melee
    ASSERT_TRUE(a.Tap(paths::START_BUTTON));
    a.driver.StepFrames(1);
    for (const char* path : {paths::SETUP, paths::SCALE, paths::TITLE_BUTTON}) EXPECT_FALSE(Shown(a, path)) << path;
    EXPECT_TRUE(Shown(a, paths::ROUND_ROW));

    // The wait ends as soon as the banner shows and gives up after 60 seconds; giving up ends the
    // test here, before the checks on the outcome screen.
    ASSERT_TRUE(a.StepUntil([&] { return Shown(a, paths::BANNER); }, 60.0));
    a.driver.StepFrames(1);
    EXPECT_TRUE(Shown(a, paths::TITLE_BUTTON));
    EXPECT_FALSE(Shown(a, paths::SETUP));
    EXPECT_TRUE(a.Tap(paths::TITLE_BUTTON));
}

TEST(PrototypeArenaLayout, TheRoundsNumberHasItsCaption)
{
    Arena a;
    ASSERT_TRUE(a.Tap(paths::START_BUTTON));
    a.driver.StepFrames(2);
    EXPECT_EQ(Get<engine::ui::Label>(a.engine, "Canvas/Clock/RoundRow/Caption").text, "ROUND");
    EXPECT_EQ(Get<engine::ui::Label>(a.engine, "Canvas/Clock/RoundRow/Round").text, "1");
}

TEST(PrototypeArenaLayout, TheOutdoorRingStandsOutdoorsAndTheIndoorOneOnATable)
{
    Arena a;
    const auto& camera = Get<engine::render::Camera>(a.engine, paths::CAMERA);
    // A copy, while camera is a reference: after the tap, camera gives the current colour and this
    // still holds the indoor one.
    const engine::Color indoorBackground = camera.backgroundColor;
    EXPECT_TRUE(Shown(a, paths::INDOOR_SCENERY));
    EXPECT_FALSE(Shown(a, paths::OUTDOOR_SCENERY));
    ASSERT_TRUE(a.Tap(paths::OUTDOOR_BUTTON));
    a.driver.StepFrames(1);
    EXPECT_FALSE(Shown(a, paths::INDOOR_SCENERY));
    EXPECT_TRUE(Shown(a, paths::OUTDOOR_SCENERY));
    EXPECT_GT(camera.backgroundColor.b, indoorBackground.b + 0.3f) << "no sky";
    ASSERT_TRUE(a.Tap(paths::INDOOR_BUTTON));
    a.driver.StepFrames(1);
    EXPECT_TRUE(Shown(a, paths::INDOOR_SCENERY));
    EXPECT_FALSE(Shown(a, paths::OUTDOOR_SCENERY));
}

TEST(PrototypeArenaLayout, TheLargeScaleShowsLargerFighters)
{
    // How tall a fighter looks is its scale over the camera's distance from it.
    Arena a;
    // Scale alone would not do, because a camera that backs off can cancel it. Scale 1 seen from 5
    // units gives 0.2 and scale 2 from the same place gives 0.4, a ratio of 2 that passes the 1.5
    // below; from 10 units it gives 0.2 again and fails.
    const auto apparent = [&] {
        const engine::Vector3 eye = a.Object(paths::CAMERA).transform().position();
        const engine::Vector3 fighter = a.Object(paths::PLAYER).transform().position();
        return a.Object(paths::PLAYER_ZEPHONAR).transform().localScale().x / engine::Vector3::Distance(eye, fighter);
    };
    ASSERT_TRUE(a.Tap(paths::INDOOR_BUTTON));
    a.driver.StepFrames(1);
    // Both measurements are taken in the indoor arena, so the ratio compares scales and not
    // arenas.
    const float small = apparent();
    ASSERT_TRUE(a.Tap(paths::LARGE_BUTTON));
    a.driver.StepFrames(1);
    EXPECT_GT(apparent(), small * 1.5f);
    // Both still in view: the camera stands back at least as far as they stand apart.
    ASSERT_TRUE(a.Tap(paths::OUTDOOR_BUTTON));
    a.driver.StepFrames(1);
    const engine::Vector3 eye = a.Object(paths::CAMERA).transform().position();
    EXPECT_GT(engine::Vector3::Distance(eye, a.Object(paths::COMPUTER).transform().position()), 5.0f);
}

// Where a shown fighter's figure reaches along the arena's x axis, in world units.
struct Reach {
    // The bounds start inside out, so the first corner measured replaces both of them.
    float left = 1e9f, right = -1e9f;
};
// Widens r by one object and everything active below it. An inactive object ends the descent
// there, so its children do not count either. The same r goes through the whole recursion, so it
// must start fresh for each fighter.
void Include(Reach& r, const engine::GameObject& object)
{
    if (!object.activeSelf()) return;
    for (const auto* part : object.GetComponents<engine::render::ModelPart>()) {
        // Emissive and flat parts are left out of the reach, so a glow or a flat shape that
        // overlaps the other fighter does not fail the test.
        if (part->emissive || engine::render::IsFlat(part->primitive)) continue;
        for (int corner = 0; corner < 8; ++corner) {
            // Each bit of corner picks a side on one axis: bit 0 for x, bit 1 for y, bit 2 for z.
            // Corner 5 is binary 101 and gives (0.5, -0.5, 0.5).
            const engine::Vector3 unit{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f};
            // The corner is sized and offset in the object's own space before it goes to world
            // space, so the object's rotation and scale count. A turned box can reach furthest
            // with any of its corners, which is why all eight are tried.
            const float x = object.transform().TransformPoint(part->offset + engine::Vector3::Scale(unit, part->size)).x;
            r.left = std::min(r.left, x);
            r.right = std::max(r.right, x);
        }
    }
    for (const auto& child : object.children()) Include(r, *child);
}

TEST(PrototypeArenaLayout, TheTwoFightersNeverStandInsideEachOtherAtEitherScaleInEitherArena)
{
    for (const char* arena : {paths::INDOOR_BUTTON, paths::OUTDOOR_BUTTON})
        for (const char* scale : {paths::SMALL_BUTTON, paths::LARGE_BUTTON})
            for (const bool swapped : {false, true}) {
                // A new arena for each of the eight combinations, so no choice carries over from
                // the one before.
                Arena a;
                // The arrow swaps the two characters, so each one is measured on both sides.
                if (swapped) ASSERT_TRUE(a.Tap(paths::ARROW_BUTTON));
                ASSERT_TRUE(a.Tap(arena));
                ASSERT_TRUE(a.Tap(scale));
                ASSERT_TRUE(a.Tap(paths::START_BUTTON));
                a.driver.StepFrames(2);
                Reach player, computer;
                Include(player, a.Object(swapped ? paths::PLAYER_GROMMEK : paths::PLAYER_ZEPHONAR));
                Include(computer, a.Object(swapped ? paths::COMPUTER_ZEPHONAR : paths::COMPUTER_GROMMEK));
                // The player stands on the lower x side. The comparison is strict, so figures that
                // just touch fail too.
                EXPECT_LT(player.right, computer.left) << arena << ", " << scale << (swapped ? ", Grommek played" : "");
            }
}

TEST(PrototypeArenaLayout, VictoryAndDefeatHaveTheirOwnRibbons)
{
    const engine::Sprite* ribbons[2] = {};
    for (const bool computerWins : {false, true}) {
        Arena a;
        a.admin->randomRange = computerWins ? AlwaysLast() : AlwaysFirst();
        ASSERT_TRUE(a.Tap(paths::START_BUTTON));
        ASSERT_TRUE(a.StepUntil([&] { return Shown(a, paths::BANNER); }, 60.0));
        a.driver.StepFrames(1);
        EXPECT_EQ(a.Banner(), computerWins ? "DEFEAT" : "VICTORY");
        // Slot 0 keeps the victory ribbon and slot 1 the defeat ribbon, so the last check compares
        // one of each.
        ribbons[computerWins ? 1 : 0] = Get<engine::ui::Image>(a.engine, paths::BANNER).sprite;
    }
    ASSERT_NE(ribbons[0], nullptr);
    ASSERT_NE(ribbons[1], nullptr);
    EXPECT_NE(ribbons[0], ribbons[1]);
}

} // namespace
