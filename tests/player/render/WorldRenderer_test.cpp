#include "player/render/WorldRenderer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelPart.h"
#include "engine/render/PlaneFinderVisual.h"
#include "engine/render/SimulatedCameraView.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "player/render/RenderTarget.h"

namespace player {
namespace {

struct ArScene {
    ArScene()
    {
        engine::BuildProfile profile;
        profile.Add("Ar", [this](engine::Engine& e) {
            engine::GameObject& cam = e.CreateObject("ARCamera");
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
        EXPECT_TRUE(world->Draw(*engine, 450, 800));
        return world->lastTriangleCount();
    }
    SDL_Color Pixel(int x, int y)
    {
        SDL_RenderFlush(&target->renderer());
        SDL_Color c{};
        Uint32 p = 0;
        SDL_Rect r{x, y, 1, 1};
        SDL_RenderReadPixels(&target->renderer(), &r, SDL_PIXELFORMAT_RGBA32, &p, 4);
        std::memcpy(&c, &p, 4);
        return c;
    }

    engine::render::PlaneFinderVisual* finder = nullptr;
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
    eye->GetComponent<engine::render::Camera>()->nearClipPlane = 0.02f;
    scene.finder->gameObject().SetActive(false);
    scene.Draw();
    const engine::Color bg = engine::render::Camera{}.backgroundColor;
    int holes = 0;
    for (int y = 0; y < 400; y += 3)
        for (int x = 0; x < 450; x += 3) {
            const SDL_Color c = scene.Pixel(x, y);
            if (std::abs(c.r - bg.r * 255) < 3 && std::abs(c.g - bg.g * 255) < 3 && std::abs(c.b - bg.b * 255) < 3) ++holes;
        }
    EXPECT_EQ(holes, 0);
}

TEST(WorldRenderer, FoundPlaneIsDrawnWhereThePlaneFinderStands)
{
    ArScene scene;
    scene.finder->gameObject().SetActive(false);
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
    EXPECT_LT(scene.Draw(), shown);
}

} // namespace
} // namespace player
