// The plane finder: found only after its scan time of shown game time, where the camera aims.
#include "ar/ArPlaneFinder.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A camera above the origin looking down at 45 degrees along +z, and a finder aiming with it.
struct FinderScene {
    engine::Engine engine{{}, {}};
    engine::HeadlessDriver driver{engine, kFrame};
    engine::GameObject& camera = engine.CreateObject("Camera");
    engine::GameObject& finderObject = engine.CreateObject("PlaneFinder");
    ar::ArPlaneFinder& finder = finderObject.AddComponent<ar::ArPlaneFinder>();

    FinderScene()
    {
        camera.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
        camera.transform().SetLocalEulerAngles({45.0f, 0.0f, 0.0f});
        finder.camera = &camera.transform();
        finder.scanTime = 2.0f;
    }
};

void ExpectNear(engine::Vector3 actual, engine::Vector3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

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
