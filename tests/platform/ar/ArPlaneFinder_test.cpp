// The plane finder: found only after its scan time of shown game time, where the camera aims.
#include "ar/ArPlaneFinder.h"

#include "PlaneFinderScene.h"
#include "engine/math/Quaternion.h"

namespace {

using ar::testing::ExpectNear;

// A scan of two seconds of shown game time.
struct FinderScene : ar::testing::PlaneFinderScene {
    FinderScene() : PlaneFinderScene(2.0f) {}
};

TEST(ArPlaneFinder, FindsThePlaneOnlyAfterItsScanTime)
{
    FinderScene scene;
    scene.driver.RunFor(1.9);
    EXPECT_FALSE(scene.finder.planeFound());
    scene.driver.RunFor(0.15);
    EXPECT_TRUE(scene.finder.planeFound());
}

TEST(ArPlaneFinder, ScansOnlyWhileShown)
{
    FinderScene scene;
    scene.driver.RunFor(1.0);
    scene.finderObject.SetActive(false);
    scene.driver.RunFor(5.0);
    EXPECT_FALSE(scene.finder.planeFound());
    scene.finderObject.SetActive(true);
    scene.driver.RunFor(1.1);
    EXPECT_TRUE(scene.finder.planeFound());
}

TEST(ArPlaneFinder, PutsThePlaneWhereTheCameraAimsFacingTheCamera)
{
    FinderScene scene;
    scene.driver.RunFor(2.1);
    ASSERT_TRUE(scene.finder.planeFound());
    // Down 45 degrees from a height of 1: one unit ahead on the surface.
    ExpectNear(scene.finder.planePose().position, {0.0f, 0.0f, 1.0f});
    // Its +z points back at the camera, along -z.
    ExpectNear(scene.finder.planePose().rotation * engine::Vector3{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f});
    ExpectNear(scene.finderObject.transform().position(), {0.0f, 0.0f, 1.0f});
}

TEST(ArPlaneFinder, FindsNothingWhileTheCameraLooksAwayFromTheSurface)
{
    FinderScene scene;
    scene.camera.transform().SetLocalEulerAngles({-30.0f, 0.0f, 0.0f}); // up at the ceiling
    scene.driver.RunFor(4.0);
    EXPECT_FALSE(scene.finder.planeFound());
    scene.camera.transform().SetLocalEulerAngles({45.0f, 0.0f, 0.0f});
    scene.driver.StepFrames(1);
    EXPECT_TRUE(scene.finder.planeFound());
}

TEST(ArPlaneFinder, ForgetsThePlaneWhenTheScanStartsOver)
{
    FinderScene scene;
    scene.driver.RunFor(2.1);
    ASSERT_TRUE(scene.finder.planeFound());
    scene.finder.ResetScan();
    EXPECT_FALSE(scene.finder.planeFound());
    scene.driver.RunFor(1.0);
    EXPECT_FALSE(scene.finder.planeFound());
}

} // namespace
