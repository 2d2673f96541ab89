// Both fighters in view and apart, and either of them knocked out on the result screen, for every pair of the shipped roster in both arenas and at
// every window shape the game is played in: read from the models' own parts, projected as the
// host projects the AR camera's picture, against where the HUD lies.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/ModelPart.h"
#include "engine/render/PlaneFinderVisual.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "fixtures/CombatSceneFixture.h"
#include "game/views/combat/CameraProjection.h"

using namespace combat_scene_test;

namespace {

// Canvas units a figure keeps from the window's sides.
constexpr float kSideMargin = 20.0f;

// The extent of a figure in canvas units. It starts inside out, with left at the largest float and
// right at the lowest, so the first point included sets all four sides. `behind` records that some
// corner had no place on the canvas and is missing from the sides.
struct Bounds {
    float left = std::numeric_limits<float>::max(), right = std::numeric_limits<float>::lowest();
    float bottom = std::numeric_limits<float>::max(), top = std::numeric_limits<float>::lowest();
    bool behind = false;
};

// A knocked-out fighter lies on its back: the host tips the whole figure this far backwards
// about its feet.
constexpr float kFallDegrees = 85.0f;

// How a figure is tipped. The default leaves it standing. `up` and `forward` must be unit vectors
// at right angles, because Fallen uses dot products with them as plain lengths.
struct Fall {
    bool down = false;
    engine::Vector3 feet, up, forward;
};

engine::Vector3 Fallen(const Fall& fall, engine::Vector3 p)
{
    if (!fall.down) return p;
    const engine::Vector3 d = p - fall.feet;
    const float u = d.x * fall.up.x + d.y * fall.up.y + d.z * fall.up.z;
    const float f = d.x * fall.forward.x + d.y * fall.forward.y + d.z * fall.forward.z;
    // What is left of the offset lies along the axis of the turn, so it is added back unchanged:
    // the figure keeps its width as it falls.
    const engine::Vector3 side = d - fall.up * u - fall.forward * f;
    const float a = kFallDegrees * 3.14159265f / 180.0f;
    return fall.feet + side + fall.up * (u * std::cos(a) + f * std::sin(a)) + fall.forward * (f * std::cos(a) - u * std::sin(a));
}

// The canvas rect of everything a fighter's figure draws: every corner of every solid part.
void Include(Bounds& b, const engine::GameObject& object, const engine::render::Camera& camera, const engine::ui::Rect& view,
    const Fall& fall = {})
{
    // Skips the object together with everything below it, since children of an inactive object
    // aren't drawn either.
    if (!object.activeSelf()) return;
    for (const auto* part : object.GetComponents<engine::render::ModelPart>()) {
        // Glowing and flat parts aren't the fighter's body, so they don't widen its bounds.
        if (part->emissive || engine::render::IsFlat(part->primitive)) continue;
        for (int corner = 0; corner < 8; ++corner) {
            // Each bit of `corner` picks a side on one axis: bit 0 for x, bit 1 for y, bit 2 for
            // z. Corner 5, binary 101, is (0.5, -0.5, 0.5).
            const engine::Vector3 unit{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f};
            const engine::Vector3 local = part->offset + engine::Vector3::Scale(unit, part->size);
            // The order is fixed: from the part's space to the world, then the fall, then the
            // projection. Feet, up and forward are world values, so the fall can't be applied to a
            // local point.
            const auto at = game::CanvasPointOf(camera, view, Fallen(fall, object.transform().TransformPoint(local)));
            // A point without a canvas position can't widen the bounds. It is flagged instead, so
            // that a caller can tell that the sides are incomplete.
            if (!at) {
                b.behind = true;
                continue;
            }
            b.left = std::min(b.left, at->x);
            b.right = std::max(b.right, at->x);
            b.bottom = std::min(b.bottom, at->y);
            b.top = std::max(b.top, at->y);
        }
    }
    // Children get the same fall, so the figure tips as one rigid body about the same feet and no
    // limb turns about its own joint.
    for (const auto& child : object.children()) Include(b, *child, camera, view, fall);
}

// Takes the fighter's own position as its feet, which relies on the model's origin being on the
// ground. The axes come from the rotation alone, so they keep unit length whatever the fighter's
// scale is.
Fall FallOf(const engine::GameObject& fighter)
{
    const engine::Transform& t = fighter.transform();
    return {true, t.position(), t.rotation() * engine::Vector3{0.0f, 1.0f, 0.0f}, t.rotation() * engine::Vector3{0.0f, 0.0f, 1.0f}};
}

// The rect as it is laid out now. It goes stale when the scaler is applied again, so it has to be
// read anew for each window. The path must lead to an object with a RectTransform.
engine::ui::Rect RectAt(CombatSceneFixture& f, std::string_view path)
{
    return f.At(path).GetComponent<engine::ui::RectTransform>()->WorldRect();
}

struct WindowShape {
    const char* name;
    float width, height;
};
// Three upright shapes, from narrow to broad, and one lying on its side. The narrow ones press on
// the figures' width, the wide one on the height left between the panels.
constexpr WindowShape kWindows[] = {{"450x800", 450, 800}, {"540x1170", 540, 1170}, {"720x960", 720, 960}, {"960x540", 960, 540}};

// Needs a deployed scene that has been stepped, with both figures under their containers. For each
// window it lays out the canvas, finds the free band between the HUD's panels, checks the two
// standing figures against it, and then checks each of them fallen.
void ExpectInView(CombatSceneFixture& f, const std::string& player, const std::string& opponent, const std::string& what)
{
    const auto& camera = *f.At(paths::AR_CAMERA).GetComponent<engine::render::Camera>();
    for (const WindowShape& window : kWindows) {
        // Comes first in the loop, because every rect read below, and the view the camera's
        // picture is projected into, depends on this window's layout.
        f.At(paths::names::CANVAS).GetComponent<engine::ui::CanvasScaler>()->Apply(window.width, window.height);
        const engine::ui::Rect canvas = RectAt(f, paths::HUD);
        const engine::ui::Rect view = game::CameraViewRect(camera, canvas);
        // Under the fighters' panels and what the countdown says, over the moves and the
        // verdict (and the round's call, which takes the verdict's place).
        float ceiling = canvas.yMax();
        // Canvas y grows upwards, so a rect's y is its lower edge. The ceiling is the lowest of
        // these lower edges: with edges at 1700, 1680 and 1500 it is 1500.
        for (std::string_view top : {paths::PLAYER_INFO, paths::OPPONENT_INFO, paths::COUNTDOWN_HINT})
            ceiling = std::min(ceiling, RectAt(f, top).y);
        // The mirror of the ceiling: the highest upper edge among the lower panels. Their rects
        // count even while they are hidden, as the verdict is right after deploying, since they
        // appear later over the same figures.
        float floor = canvas.y;
        for (const std::string& low :
            {std::string(paths::HUD) + "/SkillBar", std::string(paths::HUD) + "/RoundVerdict", std::string(paths::ANNOUNCEMENT)})
            floor = std::max(floor, RectAt(f, low).yMax());

        // Index 0 is the player and 1 the opponent, here and in the loops below. Each figure is
        // found under its container by its character id.
        Bounds b[2];
        Include(b[0], f.At(std::string(paths::PLAYER_CONTAINER) + "/" + player), camera, view);
        Include(b[1], f.At(std::string(paths::OPPONENT_CONTAINER) + "/" + opponent), camera, view);
        const std::string where = fmt::format("{0} vs {1}, {2}, {3}", player, opponent, what, window.name);
        for (int i = 0; i < 2; ++i) {
            const std::string who = i == 0 ? player : opponent;
            // Fatal, because the sides checked next would lack the corners behind the camera. It
            // leaves just this function, so the test goes on with the next pair.
            ASSERT_FALSE(b[i].behind) << where << ": " << who << " reaches behind the camera";
            EXPECT_GE(b[i].left, canvas.x + kSideMargin) << where << ": " << who << " leaves the window on the left";
            EXPECT_LE(b[i].right, canvas.xMax() - kSideMargin) << where << ": " << who << " leaves it on the right";
            EXPECT_LE(b[i].top, ceiling) << where << ": " << who << "'s head is under the HUD's top";
            EXPECT_GE(b[i].bottom, floor) << where << ": " << who << "'s feet are under the moves or the verdict";
        }
        // Side by side: neither hides any of the other, legs included.
        EXPECT_LT(b[0].right, b[1].left) << where << ": the fighters overlap on the screen";

        // Knocked out, either lies whole in the window, between the result's ribbon and its
        // rounds.
        const float ribbon = RectAt(f, paths::DEFEAT_ICON).y;
        const float score = RectAt(f, std::string(paths::RESULT_PANEL) + "/Score").yMax();
        // Each fighter is tipped in its own fresh bounds, on paper only: the scene isn't changed,
        // so the second one is measured from the same standing pose. The band is another one here,
        // from the top of the score to the bottom of the ribbon.
        for (int i = 0; i < 2; ++i) {
            const engine::GameObject& fighter = f.At(i == 0 ? std::string(paths::PLAYER_CONTAINER) + "/" + player
                                                            : std::string(paths::OPPONENT_CONTAINER) + "/" + opponent);
            Bounds down;
            Include(down, fighter, camera, view, FallOf(fighter));
            const std::string who = (i == 0 ? player : opponent) + " knocked out";
            EXPECT_GE(down.left, canvas.x + kSideMargin) << where << ": " << who << " leaves the window on the left";
            EXPECT_LE(down.right, canvas.xMax() - kSideMargin) << where << ": " << who << " leaves it on the right";
            EXPECT_LE(down.top, ribbon) << where << ": " << who << " lies under the result's ribbon";
            EXPECT_GE(down.bottom, score) << where << ": " << who << " lies under the result's rounds";
        }
    }
}

TEST(FightersInView, EveryPairOfTheRosterStandsApartAndWholeBetweenTheHudsTopAndItsMoves)
{
    std::vector<std::string> roster;
    {
        // The fixture is there to have the content loaded. It is gone again before the pairs build
        // theirs, and the ids are copied into strings, so the roster outlives it.
        CombatSceneFixture probe;
        for (const auto& [id, character] : game::ContentManager::Get().characterList)
            if (character && character->combatModel) roster.push_back(id);
    }
    // Fatal, since an empty roster would let the loops below pass without checking anything. Six
    // fighters give 6 * 5 = 30 ordered pairs, so each stands on either side. Two arenas make 60
    // scenes, each checked in four windows.
    ASSERT_EQ(roster.size(), 6u) << "the shipped fighters";
    for (const CombatType arena : {CombatType::INDOOR, CombatType::OUTDOOR})
        for (const std::string& player : roster)
            for (const std::string& opponent : roster) {
                if (player == opponent) continue;
                CombatSceneFixture f;
                game::UserManager& user = game::UserManager::Get();
                // Set before the scene is loaded, so that it comes up with this pair in this
                // arena. The fixture's Load takes just the player and the arena, which isn't
                // enough here.
                user.playerCharID = player;
                user.opponentCharID = opponent;
                user.combatType = arena;
                f.engine.LoadSceneNow(game::CommonData::SceneSetup::COMBAT_SCENE);
                f.engine.Step(kFrame);
                f.Deploy();
                f.engine.Step(kFrame);
                ExpectInView(f, player, opponent, arena == CombatType::INDOOR ? "table top" : "life size");
            }
}

TEST(FightersInView, TheOutlineOfWhereTheArenaWillStandFitsTheWindowAboveTheDeployPanel)
{
    for (const CombatType arena : {CombatType::INDOOR, CombatType::OUTDOOR}) {
        CombatSceneFixture f;
        f.Load("ZEPHONAR", arena);
        // The test never deploys, because the outline is needed while the place is still being
        // chosen. The button becoming usable is the sign that a plane has been found.
        ASSERT_TRUE(f.driver.RunUntil([&] { return f.Usable(paths::DEPLOY_BUTTON); }, 10.0));
        const auto& camera = *f.At(paths::AR_CAMERA).GetComponent<engine::render::Camera>();
        const engine::GameObject& finder = f.At(paths::PLANE_FINDER);
        const auto& visual = *finder.GetComponent<engine::render::PlaneFinderVisual>();
        ASSERT_TRUE(visual.planeFound);
        for (const WindowShape& window : kWindows) {
            f.At(paths::names::CANVAS).GetComponent<engine::ui::CanvasScaler>()->Apply(window.width, window.height);
            const engine::ui::Rect canvas = RectAt(f, paths::HUD);
            const engine::ui::Rect view = game::CameraViewRect(camera, canvas);
            const float above = RectAt(f, std::string(paths::names::CANVAS) + "/" + paths::names::DEPLOY_PANEL).yMax();
            // Walks the outline in steps of 10 degrees. The footprint holds full widths, hence the
            // halves, and its y runs along the world's depth: i = 0 gives the point half of
            // footprint.x to the side, i = 9 the point half of footprint.y ahead.
            for (int i = 0; i < 36; ++i) {
                const float a = 6.2831853f * static_cast<float>(i) / 36.0f;
                const engine::Vector3 edge{visual.footprint.x * 0.5f * std::cos(a), 0.0f, visual.footprint.y * 0.5f * std::sin(a)};
                // Uses the finder's position and rotation but not its scale: the footprint is
                // taken as a size in the world already.
                const auto at = game::CanvasPointOf(camera, view, finder.transform().position() + finder.transform().rotation() * edge);
                ASSERT_TRUE(at);
                EXPECT_TRUE(at->x >= canvas.x && at->x <= canvas.xMax() && at->y >= above && at->y <= canvas.yMax())
                    << (arena == CombatType::INDOOR ? "table top" : "life size") << " at " << window.name << ": the outline leaves the window, or goes under the deploy panel, at "
                    << i * 10 << " degrees";
            }
        }
    }
}

} // namespace
