// Frame time of the desktop host, split in two: the game's logic (Engine::Step with no
// renderer) and the render pass (the 3D world, the canvases and the overlays, off-screen at
// the phone's default size). Each scene in kScenes is measured both ways.
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <SDL.h>

#include "engine/core/Engine.h"
#include "player/demo/DemoScene.h"
#include "player/render/CanvasSpace.h"
#include "player/render/RenderTarget.h"
#include "player/render/SceneRenderer.h"

namespace {

constexpr int kWidth = 450;
constexpr int kHeight = 800;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 120; // let the scene settle (layouts, first sequences) before timing

struct BenchScene {
    const char* name;
    player::HostGame (*make)();
};

// The scenes measured; add the menu and combat scenes' games here once they are wired.
const BenchScene kScenes[] = {
    {"Demo", &player::demo::DemoGame},
};

struct Rig {
    explicit Rig(const BenchScene& scene)
    {
        player::HostGame game = scene.make();
        engine = std::make_unique<engine::Engine>(engine::HostSettings{}, std::move(game.profile));
        if (game.install) game.install(*engine);
        std::string error;
        target = player::RenderTarget::Offscreen(kWidth, kHeight, &error);
        renderer = std::make_unique<player::SceneRenderer>(target->renderer(), ZEPHON_CONTENT_DIR);
        player::ApplyScreenSize(*engine, kWidth, kHeight);
        engine->Boot();
        for (int i = 0; i < kWarmUpFrames; ++i) engine->Step(kFrame);
    }
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<player::RenderTarget> target;
    std::unique_ptr<player::SceneRenderer> renderer;
};

void GameLogic(benchmark::State& state, const BenchScene* scene)
{
    Rig rig(*scene);
    for (auto _ : state) {
        player::ApplyScreenSize(*rig.engine, kWidth, kHeight);
        rig.engine->Step(kFrame);
    }
}

void RenderPass(benchmark::State& state, const BenchScene* scene)
{
    Rig rig(*scene);
    for (auto _ : state) {
        rig.renderer->Render(*rig.engine);
        SDL_RenderFlush(&rig.target->renderer());
    }
    state.counters["triangles"] = static_cast<double>(rig.renderer->world().lastTriangleCount());
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_Init(0);
    for (const BenchScene& scene : kScenes) {
        benchmark::RegisterBenchmark((std::string(scene.name) + "/GameLogic").c_str(), GameLogic, &scene)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string(scene.name) + "/Render").c_str(), RenderPass, &scene)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
