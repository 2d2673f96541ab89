// The anchor: the arena follows the found plane while the finder is shown and keeps its place
// once the finder and its camera are hidden.
#include "ar/ArAnchor.h"

#include <gtest/gtest.h>

#include "ar/ArPlaneFinder.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct AnchorScene {
    engine::Engine engine{{}, {}};
    engine::HeadlessDriver driver{engine, kFrame};
    engine::GameObject& camera = engine.CreateObject("Camera");
    engine::GameObject& finderObject = engine.CreateObject("PlaneFinder");
    ar::ArPlaneFinder& finder = finderObject.AddComponent<ar::ArPlaneFinder>();
    engine::GameObject& arena = engine.CreateObject("Arena");
    engine::GameObject& container = engine.CreateObject("PlayerContainer", &arena);
    ar::ArAnchor& anchor = arena.AddComponent<ar::ArAnchor>();

    AnchorScene()
    {
        camera.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
        camera.transform().SetLocalEulerAngles({45.0f, 0.0f, 0.0f});
        finder.camera = &camera.transform();
        finder.scanTime = 1.0f;
        anchor.planeFinder = &finder;
        arena.transform().SetLocalPosition({5.0f, 5.0f, 5.0f});
        container.transform().SetLocalPosition({0.0f, 0.0f, 0.2f});
    }
};

void ExpectNear(engine::Vector3 actual, engine::Vector3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

TEST(ArAnchor, LeavesTheArenaWhereTheSceneSetItUntilAPlaneIsFound)
{
    AnchorScene scene;
    scene.driver.RunFor(0.5);
    EXPECT_FALSE(scene.anchor.anchored());
    ExpectNear(scene.arena.transform().position(), {5.0f, 5.0f, 5.0f});
}

TEST(ArAnchor, PlacesTheArenaOnTheFoundPlaneFacingTheCamera)
{
    AnchorScene scene;
    scene.driver.RunFor(1.1);
    EXPECT_TRUE(scene.anchor.anchored());
    ExpectNear(scene.arena.transform().position(), {0.0f, 0.0f, 1.0f});
    // The container on the arena's +z side stands nearer the camera.
    ExpectNear(scene.container.transform().position(), {0.0f, 0.0f, 0.8f});
}

TEST(ArAnchor, KeepsTheArenaInPlaceOnceTheFinderAndCameraAreHidden)
{
    AnchorScene scene;
    scene.driver.RunFor(1.1);
    ASSERT_TRUE(scene.anchor.anchored());
    scene.finderObject.SetActive(false);
    scene.camera.SetActive(false);
    // The phone moves on; the arena must not.
    scene.camera.transform().SetLocalEulerAngles({60.0f, 30.0f, 0.0f});
    scene.driver.RunFor(3.0);
    ExpectNear(scene.arena.transform().position(), {0.0f, 0.0f, 1.0f});
}

TEST(ArAnchor, FollowsThePlaneWhileTheFinderIsShown)
{
    AnchorScene scene;
    scene.driver.RunFor(1.1);
    scene.camera.transform().SetLocalPosition({0.5f, 1.0f, 0.0f});
    scene.driver.StepFrames(2);
    ExpectNear(scene.arena.transform().position(), {0.5f, 0.0f, 1.0f});
}

TEST(ArAnchor, ShowsWhatStandsOnItOnlyOnceItIsPlaced)
{
    AnchorScene scene;
    scene.driver.StepFrames(1);
    EXPECT_FALSE(scene.container.activeSelf()) << "shown while the kit is still scanning";
    scene.driver.RunFor(1.1);
    ASSERT_TRUE(scene.anchor.anchored());
    EXPECT_FALSE(scene.container.activeSelf()) << "shown while the plane is only previewed";
    EXPECT_FALSE(scene.anchor.placed());

    scene.finderObject.SetActive(false);
    scene.driver.StepFrames(1);
    EXPECT_TRUE(scene.anchor.placed());
    EXPECT_TRUE(scene.container.activeSelf());
    ExpectNear(scene.container.transform().position(), {0.0f, 0.0f, 0.8f});
}

TEST(ArAnchor, ShowsItsContentAtOnceWithoutAFinder)
{
    AnchorScene scene;
    scene.anchor.planeFinder = nullptr;
    scene.driver.StepFrames(2);
    EXPECT_TRUE(scene.anchor.placed());
    EXPECT_TRUE(scene.container.activeSelf());
    ExpectNear(scene.arena.transform().position(), {5.0f, 5.0f, 5.0f});
}

} // namespace
