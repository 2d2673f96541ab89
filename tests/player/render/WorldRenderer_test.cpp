#include "player/render/WorldRenderer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelPart.h"
#include "engine/render/PlaneFinderVisual.h"
#include "engine/render/SimulatedCameraView.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "looks/CharacterLooks.h"
#include "player/render/RenderTarget.h"

namespace player {
namespace {

// A booted engine holding an AR camera and a plane finder, with a renderer drawing them offscreen.
// The size 450 by 800 is repeated in Draw, Picture and the sampling loops, so it has to change in
// all of them together.
struct ArScene {
    ArScene()
    {
        engine::BuildProfile profile;
        // The callback captures this to hand finder out, so the ArScene must stay where it was
        // built while the callback can run.
        profile.Add("Ar", [this](engine::Engine& e) {
            engine::GameObject& cam = e.CreateObject("ARCamera");
            // The eye is 0.6 up and pitched 30 degrees down, so its centre ray meets height 0
            // about 0.6 / tan 30 = 1.04 ahead, at z = 0.64. The finder at z = 1.2 therefore
            // appears somewhat above the middle of the screen.
            cam.transform().SetLocalPosition({0, 0.6f, -0.4f});
            cam.transform().SetLocalEulerAngles({30, 0, 0});
            cam.AddComponent<engine::render::Camera>();
            cam.AddComponent<engine::render::SimulatedCameraView>();
            finder = &e.CreateObject("PlaneFinder").AddComponent<engine::render::PlaneFinderVisual>();
            finder->transform().SetLocalPosition({0, 0, 1.2f});
        });
        engine = std::make_unique<engine::Engine>(engine::HostSettings{}, std::move(profile));
        engine->Boot();
        target = RenderTarget::Offscreen(450, 800, nullptr);
        world = std::make_unique<WorldRenderer>(target->renderer());
    }
    std::size_t Draw()
    {
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning
        // void.
        EXPECT_TRUE(world->Draw(*engine, 450, 800));
        return world->lastTriangleCount();
    }
    SDL_Color Pixel(int x, int y)
    {
        // SDL batches draw calls; flushing makes sure that they have been carried out before the
        // pixels are read.
        SDL_RenderFlush(&target->renderer());
        SDL_Color c{};
        Uint32 p = 0;
        SDL_Rect r{x, y, 1, 1};
        // The last argument is the pitch: one pixel of four bytes. RGBA32 lays the bytes out in
        // the order of SDL_Color's fields, so the memcpy below needs no shifting or endian
        // handling.
        SDL_RenderReadPixels(&target->renderer(), &r, SDL_PIXELFORMAT_RGBA32, &p, 4);
        std::memcpy(&c, &p, 4);
        return c;
    }

    // Not owned: it points at a component of an object created in the engine.
    engine::render::PlaneFinderVisual* finder = nullptr;
    // Order matters here. Members are destroyed from the last to the first, so the renderer goes
    // before the target whose SDL renderer it was built on, and the engine goes last.
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<RenderTarget> target;
    std::unique_ptr<WorldRenderer> world;
};

TEST(WorldRenderer, SimulatedCameraShowsARoomInsteadOfTheBackground)
{
    ArScene scene;
    const std::size_t scanning = scene.Draw();
    EXPECT_GT(scanning, 20u);
    // The table's middle, under the camera's gaze, is warm wood, not the dark background.
    const SDL_Color table = scene.Pixel(225, 560);
    // Wood is told from the background by its hue: red must exceed blue by more than 30.
    EXPECT_GT(table.r, table.b + 30);
}

TEST(WorldRenderer, TheRoomHasNoHolesWhenTheCameraHangsLowOverTheTable)
{
    // The table-top arena's eye: close over the table, the floor reaching back under the
    // camera. Floor triangles cut at the near plane used to project thousands of pixels off
    // screen, and the rasterizer lost slivers of them: the background showed through.
    ArScene scene;
    engine::GameObject* eye = scene.engine->Find("ARCamera");
    eye->transform().SetLocalPosition({0, 0.45f, 0.45f});
    eye->transform().SetLocalEulerAngles({38, 0, 0});
    // A near plane this close leaves the nearby table and floor in view, but makes triangles that
    // cross it project to very large coordinates unless they are clipped well.
    eye->GetComponent<engine::render::Camera>()->nearClipPlane = 0.02f;
    scene.finder->gameObject().SetActive(false);
    scene.Draw();
    // The colour comes from a default Camera, which works because the scene's camera never has its
    // background changed.
    const engine::Color bg = engine::render::Camera{}.backgroundColor;
    int holes = 0;
    // Only the upper half is sampled, at every third pixel: 134 rows of 150 points.
    for (int y = 0; y < 400; y += 3)
        for (int x = 0; x < 450; x += 3) {
            const SDL_Color c = scene.Pixel(x, y);
            // Colour components are floats from 0 to 1, so they are scaled to 255 first. A pixel
            // counts as a hole only if all three channels lie within 3 of the background, which
            // allows for rounding.
            if (std::abs(c.r - bg.r * 255) < 3 && std::abs(c.g - bg.g * 255) < 3 && std::abs(c.b - bg.b * 255) < 3) ++holes;
        }
    EXPECT_EQ(holes, 0);
}

TEST(WorldRenderer, FoundPlaneIsDrawnWhereThePlaneFinderStands)
{
    ArScene scene;
    scene.finder->gameObject().SetActive(false);
    // The baseline without the finder. Both later counts are compared with it and not with each
    // other, since the reticle and the plane may differ in triangles either way.
    const std::size_t roomOnly = scene.Draw();
    scene.finder->gameObject().SetActive(true);
    EXPECT_GT(scene.Draw(), roomOnly); // the scanning reticle
    scene.finder->planeFound = true;
    EXPECT_GT(scene.Draw(), roomOnly); // the plane and its grid
}

TEST(WorldRenderer, HiddenPartsAreNotDrawn)
{
    ArScene scene;
    engine::GameObject& box = scene.engine->CreateObject("Box");
    box.transform().SetLocalPosition({0, 0.1f, 1.2f});
    box.AddComponent<engine::render::ModelPart>(engine::render::ModelPrimitive::Box, engine::Vector3{0.2f, 0.2f, 0.2f},
                                                engine::Color{1, 0, 0, 1});
    const std::size_t shown = scene.Draw();
    box.SetActive(false);
    // Nothing but the box's active flag changed between the two draws, so a strictly smaller count
    // means that its triangles were left out.
    EXPECT_LT(scene.Draw(), shown);
}

TEST(WorldRenderer, TellsWhereEachCharactersFigureWasDrawnWithoutItsStand)
{
    ArScene scene;
    engine::GameObject& hero = scene.engine->CreateObject("Hero");
    hero.transform().SetLocalPosition({0, 0, 1.2f});
    hero.transform().SetLocalScale({0.1f, 0.1f, 0.1f});
    game::looks::BuildFigure(engine::GameObject::Create("Figure", &hero), game::looks::LookOf("GROMMEK"));
    engine::GameObject& stand = engine::GameObject::Create("Stand", &hero);
    stand.AddComponent<engine::render::ModelPart>(engine::render::ModelPrimitive::Box, engine::Vector3{8.0f, 0.2f, 8.0f},
                                                  engine::Color{1, 0, 0, 1});
    scene.Draw();
    ASSERT_EQ(scene.world->lastModels().size(), 1u);
    const ModelOnScreen& drawn = scene.world->lastModels().front();
    EXPECT_EQ(drawn.path, "Hero");
    // On the screen, about the figure's own height (0.24 of the view's height at this distance)
    // and narrower than the wide stand under it.
    EXPECT_GT(drawn.rect.h, 80.0f);
    EXPECT_LT(drawn.rect.h, 400.0f);
    EXPECT_LT(drawn.rect.w, drawn.rect.h);
    EXPECT_GT(drawn.rect.x, 0.0f);
    EXPECT_LT(drawn.rect.x + drawn.rect.w, 450.0f);

    hero.SetActive(false);
    scene.Draw();
    EXPECT_TRUE(scene.world->lastModels().empty());
}

// Counts sampled pixels in the camera's background colour: where the simulated place has a hole.
int BackgroundPixels(ArScene& scene)
{
    // As in the low-camera test, this relies on the scene's camera keeping the default background,
    // and matches within 3 per channel. Here the whole screen is covered, at every fourth pixel.
    const engine::Color bg = engine::render::Camera{}.backgroundColor;
    int holes = 0;
    for (int y = 0; y < 800; y += 4)
        for (int x = 0; x < 450; x += 4) {
            const SDL_Color c = scene.Pixel(x, y);
            if (std::abs(c.r - bg.r * 255) < 3 && std::abs(c.g - bg.g * 255) < 3 && std::abs(c.b - bg.b * 255) < 3) ++holes;
        }
    return holes;
}

// One camera pose in one simulated place. The pitch is in degrees, positive looking down, and the
// name becomes part of the test's name.
struct PlaceCase {
    const char* name;
    engine::render::SimulatedPlace kind;
    engine::Vector3 eye;
    float pitch;
};

class WorldRendererPlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(WorldRendererPlaces, TheSimulatedCameraFillsTheWholeScreen)
{
    // The two arenas' eyes: over the table top, and standing on the floor or ground.
    const PlaceCase c = GetParam();
    ArScene scene;
    engine::GameObject* eye = scene.engine->Find("ARCamera");
    eye->transform().SetLocalPosition(c.eye);
    eye->transform().SetLocalEulerAngles({c.pitch, 0, 0});
    eye->GetComponent<engine::render::SimulatedCameraView>()->kind = c.kind;
    scene.finder->gameObject().SetActive(false);
    scene.Draw();
    // Even one sampled pixel in the background colour fails the case, so the simulated place must
    // reach every edge of the screen from this eye.
    EXPECT_EQ(BackgroundPixels(scene), 0);
}

// The poses cover a low eye over the table, a standing eye in both places, and a gaze 20 degrees
// upward that needs sky where the others see ground. The lambda at the end names the cases; gtest
// accepts only letters, digits and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Places, WorldRendererPlaces,
    ::testing::Values(PlaceCase{"TableTop", engine::render::SimulatedPlace::RoomWithTable, {0, 0.54f, 0.33f}, 38},
        PlaceCase{"RoomStanding", engine::render::SimulatedPlace::RoomWithTable, {0, 1.7f, -2.0f}, 19},
        PlaceCase{"Outdoors", engine::render::SimulatedPlace::Outdoors, {0, 1.7f, -5.0f}, 19},
        PlaceCase{"OutdoorsLookingUp", engine::render::SimulatedPlace::Outdoors, {0, 1.7f, -5.0f}, -20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorldRenderer, OutdoorsShowsSkyAboveAndGrassBelow)
{
    ArScene scene;
    engine::GameObject* eye = scene.engine->Find("ARCamera");
    eye->transform().SetLocalPosition({0, 1.7f, -5.0f});
    eye->transform().SetLocalEulerAngles({10, 0, 0});
    eye->GetComponent<engine::render::SimulatedCameraView>()->kind = engine::render::SimulatedPlace::Outdoors;
    scene.finder->gameObject().SetActive(false);
    scene.Draw();
    int skyPixels = 0; // blue sky or white cloud
    for (int x = 0; x < 450; x += 10) {
        const SDL_Color c = scene.Pixel(x, 5);
        // Blue sky needs blue more than 40 above red. A cloud is nearly grey and would fail that,
        // so bright pixels above 200, 200 and 230 are accepted too.
        if (c.b > c.r + 40 || (c.r > 200 && c.g > 200 && c.b > 230)) ++skyPixels;
    }
    // x runs from 0 to 440 in steps of 10, which makes 45 samples, so every one of them has to be
    // sky.
    EXPECT_EQ(skyPixels, 45) << "no sky at the top";
    const SDL_Color grass = scene.Pixel(225, 790);
    EXPECT_GT(grass.g, grass.r + 30) << "no grass at the bottom";
    EXPECT_GT(grass.g, grass.b + 30);
}

// The whole picture, for comparing two renderers' frames.
std::vector<Uint32> Picture(ArScene& scene)
{
    SDL_RenderFlush(&scene.target->renderer());
    // One Uint32 per pixel with a pitch of exactly 450 * 4, so there is no padding and two
    // pictures can be compared with the vector's own operators.
    std::vector<Uint32> pixels(450 * 800);
    SDL_RenderReadPixels(&scene.target->renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), 450 * 4);
    return pixels;
}

struct SceneChange {
    const char* name;
    // A plain function pointer, so only lambdas without captures fit; each gets the scene as its
    // argument.
    void (*apply)(ArScene&);
    // gtest finds this by argument-dependent lookup and prints the case's name in messages instead
    // of its raw bytes.
    friend void PrintTo(const SceneChange& c, std::ostream* out) { *out << c.name; }
};

class WorldRendererChanges : public ::testing::TestWithParam<SceneChange> {};

TEST_P(WorldRendererChanges, AFrameAfterAChangeIsDrawnAsAFreshRendererDrawsIt)
{
    // The simulated place behind the models is painted once and kept: after anything it depends
    // on changes, the next frame must show the change as a renderer that never saw the old one.
    ArScene scene;
    scene.finder->gameObject().SetActive(false);
    scene.Draw();
    // The second draw runs with the backdrop already kept, so the change below meets a renderer
    // that has something outdated to reuse.
    scene.Draw();
    const std::vector<Uint32> before = Picture(scene);
    GetParam().apply(scene);
    scene.Draw();
    const std::vector<Uint32> kept = Picture(scene);
    // A new renderer on the same target has nothing kept, so its next frame is the reference for
    // the changed scene.
    scene.world = std::make_unique<WorldRenderer>(scene.target->renderer());
    scene.Draw();
    const std::vector<Uint32> fresh = Picture(scene);
    // Guards the comparison below: if the change were invisible, an outdated backdrop would match
    // the fresh frame as well and the test would prove nothing.
    EXPECT_NE(before, fresh) << "the change shows nothing";
    // The frames must agree in every pixel, without tolerance.
    EXPECT_EQ(kept, fresh);
}

// Find's result is dereferenced unchecked, so this needs the ARCamera object to exist, as it does
// in an ArScene.
engine::GameObject& Eye(ArScene& scene) { return *scene.engine->Find("ARCamera"); }

// The cases change the camera's pose, the kind of place and the table's measures, which shape the
// backdrop, and finally add a model in front of it, which must appear over a backdrop that was
// already kept.
INSTANTIATE_TEST_SUITE_P(Backdrop, WorldRendererChanges,
    ::testing::Values(
        SceneChange{"CameraMoves", [](ArScene& s) { Eye(s).transform().SetLocalPosition({0.1f, 0.7f, -0.5f}); }},
        SceneChange{"CameraTurns", [](ArScene& s) { Eye(s).transform().SetLocalEulerAngles({25, 8, 0}); }},
        SceneChange{"PlaceChanges",
                    [](ArScene& s) {
                        Eye(s).GetComponent<engine::render::SimulatedCameraView>()->kind = engine::render::SimulatedPlace::Outdoors;
                    }},
        SceneChange{"TableGrows", [](ArScene& s) { Eye(s).GetComponent<engine::render::SimulatedCameraView>()->tableWidth = 2.4f; }},
        SceneChange{"TableComesNearer",
                    [](ArScene& s) { Eye(s).GetComponent<engine::render::SimulatedCameraView>()->tableDistance = 0.9f; }},
        SceneChange{"AModelComesIn",
                    [](ArScene& s) {
                        auto& part = s.engine->CreateObject("Box").AddComponent<engine::render::ModelPart>();
                        part.transform().SetLocalPosition({0, 0.1f, 1.2f});
                        part.size = {0.3f, 0.3f, 0.3f};
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

struct CameraShift {
    const char* name;
    engine::Vector3 turn;  // degrees added to the eye's angles
    engine::Vector3 move;  // metres added to its position
    bool paintsAgain;
};

class WorldRendererSway : public ::testing::TestWithParam<CameraShift> {};

TEST_P(WorldRendererSway, ASmallTurnShiftsTheKeptBackdropAndAnythingElsePaintsItAgain)
{
    // The hand-held sway and a shake only turn the camera, a degree or so: the kept picture is
    // laid down shifted, each pixel within a pixel or two of where a fresh renderer draws it. A
    // few slivers may differ: the room's faces are sorted by their depth from the eye, which the
    // turn changes, so a face one or two pixels wide can show in one picture and not the other.
    ArScene scene;
    scene.finder->gameObject().SetActive(false);
    scene.Draw();
    ASSERT_EQ(scene.world->backdropPaints(), 1u);
    const CameraShift c = GetParam();
    engine::Transform& eye = Eye(scene).transform();
    eye.SetLocalEulerAngles(eye.localEulerAngles() + c.turn);
    eye.SetLocalPosition(eye.localPosition() + c.move);
    scene.Draw();
    EXPECT_EQ(scene.world->backdropPaints(), c.paintsAgain ? 2u : 1u);
    const std::vector<Uint32> kept = Picture(scene);
    scene.world = std::make_unique<WorldRenderer>(scene.target->renderer());
    scene.Draw();
    const std::vector<Uint32> fresh = Picture(scene);
    int far = 0; // pixels with no pixel of their colour near them in the fresh picture
    for (int y = 2; y < 798; ++y)
        for (int x = 2; x < 448; ++x) {
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx) near = kept[y * 450 + x] == fresh[(y + dy) * 450 + x + dx];
            if (!near) ++far;
        }
    EXPECT_LT(far, 450 * 800 / 2000);
    if (c.paintsAgain) EXPECT_EQ(kept, fresh);
}

INSTANTIATE_TEST_SUITE_P(Backdrop, WorldRendererSway,
    ::testing::Values(CameraShift{"SwaysRight", {0, 0.8f, 0}, {}, false}, CameraShift{"SwaysUpAndLeft", {-0.5f, -0.8f, 0}, {}, false},
        CameraShift{"ShakesWithALittleRoll", {0.3f, 0.2f, 0.4f}, {}, false},
        CameraShift{"TurnsFarAway", {0, 12.0f, 0}, {}, true}, CameraShift{"MovesACentimetre", {}, {0.01f, 0, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorldRenderer, AHigherFlatPartLiesOverALowerOne)
{
    // A contact shadow on a mat on the table: whatever their triangles' depths, the shadow
    // shows on top, and the mat over the table.
    ArScene scene;
    scene.finder->gameObject().SetActive(false);
    engine::GameObject& arena = scene.engine->CreateObject("Arena");
    arena.transform().SetLocalPosition({0, 0, 1.2f});
    // The shadow is created before the mat although it lies higher, 0.002 against 0.001. Drawing
    // in creation order would therefore put the mat on top and fail the test.
    auto& shadow = scene.engine->CreateObject("Shadow", &arena).AddComponent<engine::render::ModelPart>(
        engine::render::ModelPrimitive::Disc, engine::Vector3{0.3f, 0, 0.3f}, engine::Color{0, 0, 1, 1});
    shadow.offset = {0, 0.002f, 0};
    auto& mat = scene.engine->CreateObject("Mat", &arena).AddComponent<engine::render::ModelPart>(
        engine::render::ModelPrimitive::Disc, engine::Vector3{0.6f, 0, 0.6f}, engine::Color{0, 1, 0, 1});
    mat.offset = {0, 0.001f, 0};
    // Emissive parts keep their pure blue and green, which the fixed thresholds below depend on.
    mat.emissive = shadow.emissive = true;
    scene.Draw();
    int shadowPixels = 0, matPixels = 0;
    for (int y = 300; y < 800; y += 4)
        for (int x = 0; x < 450; x += 4) {
            const SDL_Color c = scene.Pixel(x, y);
            if (c.b > 200 && c.g < 60) ++shadowPixels;
            if (c.g > 200 && c.b < 60) ++matPixels;
        }
    EXPECT_GT(shadowPixels, 20) << "the shadow is under the mat";
    // The mat is twice as wide as the shadow, so it has four times the area. With the shadow on
    // top, about three shadow areas of green stay visible around it, hence more mat pixels than
    // shadow pixels.
    EXPECT_GT(matPixels, shadowPixels) << "the mat is under the table";
}

} // namespace
} // namespace player
