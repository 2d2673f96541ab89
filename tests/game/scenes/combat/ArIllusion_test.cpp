// What keeps the AR view believable: the table-top arena keeps to the table, and the phone
// sways as a hand-held one does during the fight, never while paused.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/PlaneFinderVisual.h"
#include "engine/render/SimulatedCameraView.h"
#include "engine/scene/Transform.h"
#include "fixtures/CombatSceneFixture.h"
#include "tests/support/VectorNear.h"

using namespace combat_scene_test;

namespace {

void ExpectNear(engine::Vector3 a, engine::Vector3 b) { testsupport::ExpectNear(a, b, 1e-3f); }

TEST(ArIllusion, TheTableTopPlaneAndMatLieOnTheTable)
{
    CombatSceneFixture f;
    f.Load();
    f.Deploy();
    const auto& room = *f.At(paths::AR_CAMERA).GetComponent<engine::render::SimulatedCameraView>();
    const auto& plane = *f.At(paths::PLANE_FINDER).GetComponent<engine::render::PlaneFinderVisual>();
    const engine::Vector3 at = f.At(paths::ARENA).transform().position();
    for (const engine::Vector2 size : {plane.planeSize, plane.footprint}) {
        EXPECT_GE(at.z - size.y * 0.5f, room.tableDistance - room.tableDepth * 0.5f); // not over the front edge
        EXPECT_LE(at.z + size.y * 0.5f, room.tableDistance + room.tableDepth * 0.5f);
        EXPECT_LE(std::abs(at.x) + size.x * 0.5f, room.tableWidth * 0.5f);
    }
}

TEST(ArIllusion, ThePhoneSwaysSlowlyDuringTheFightAndHoldsStillWhilePaused)
{
    CombatSceneFixture f;
    f.Load();
    engine::Transform& camera = f.At(paths::AR_CAMERA).transform();
    const engine::Vector3 held = camera.localEulerAngles();
    f.driver.RunFor(1.0);
    ExpectNear(camera.localEulerAngles(), held); // scanning: the finder aims as it was told
    f.Deploy();
    f.driver.RunFor(1.5);
    const engine::Vector3 swayed = camera.localEulerAngles();
    EXPECT_GT(engine::Vector3::Distance(swayed, held), 0.05f);
    EXPECT_LT(engine::Vector3::Distance(swayed, held), 1.5f); // a small sway

    ASSERT_TRUE(f.input.TapPath(paths::SETTINGS_BUTTON));
    const engine::Vector3 paused = camera.localEulerAngles();
    f.driver.RunFor(2.0);
    ExpectNear(camera.localEulerAngles(), paused);
}

} // namespace
