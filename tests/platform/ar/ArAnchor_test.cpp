// The anchor: the arena follows the found plane while the finder is shown and keeps its place
// once the finder and its camera are hidden.
#include "ar/ArAnchor.h"

#include "PlaneFinderScene.h"

namespace {

using ar::testing::ExpectNear;

// The finder's scene with an arena to anchor, a player container standing on its +z side.
struct AnchorScene : ar::testing::PlaneFinderScene {
    engine::GameObject& arena = engine.CreateObject("Arena");
    engine::GameObject& container = engine.CreateObject("PlayerContainer", &arena);
    ar::ArAnchor& anchor = arena.AddComponent<ar::ArAnchor>();

    AnchorScene() : PlaneFinderScene(1.0f)
    {
        anchor.planeFinder = &finder;
        arena.transform().SetLocalPosition({5.0f, 5.0f, 5.0f});
        container.transform().SetLocalPosition({0.0f, 0.0f, 0.2f});
    }
};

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

// Once the plane is found the phone moves on: the arena follows at once while the finder is
// shown, and keeps its place for good once the finder and its camera are hidden.
TEST(ArAnchor, FollowsThePlaneOnlyWhileTheFinderIsShown)
{
    struct Case {
        const char* what;
        bool hidden;
        engine::Vector3 cameraPosition;
        engine::Vector3 cameraAngles;
        engine::Vector3 arena;
    };
    const Case cases[] = {
        {"shown, the phone steps aside", false, {0.5f, 1.0f, 0.0f}, {45.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 1.0f}},
        {"hidden, the phone turns away", true, {0.0f, 1.0f, 0.0f}, {60.0f, 30.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnchorScene scene;
        scene.driver.RunFor(1.1);
        ASSERT_TRUE(scene.anchor.anchored());
        if (c.hidden) {
            scene.finderObject.SetActive(false);
            scene.camera.SetActive(false);
        }
        scene.camera.transform().SetLocalPosition(c.cameraPosition);
        scene.camera.transform().SetLocalEulerAngles(c.cameraAngles);
        scene.driver.StepFrames(2);
        ExpectNear(scene.arena.transform().position(), c.arena);
        scene.driver.RunFor(3.0);
        ExpectNear(scene.arena.transform().position(), c.arena);
    }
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
