// Frame time of the desktop host in the game's menu and combat scenes, split in two: the game's
// logic (Engine::Step with no renderer) and the render pass (the 3D world, the canvases and the
// overlays, off-screen at 540x960). Each scene is reached as a player reaches
// it, through the host's own wiring (embedded backend, sandbox store) on a fresh data directory:
//   Menu    the selection screen after sign-in, its showcase model turning
//   Combat  a table-top match just after the fighters were deployed
// Logic runs a fixed number of frames so that a match is still under way when timing ends.
// The timed frames run on one core (the backend's threads keep theirs); combat rendering is held
// to 300 frames a second there.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sched.h>
#include <SDL.h>

#include "bench/common/PatientWalk.h"
#include "engine/core/Engine.h"
#include "game/scenes/combat/CombatScene.h"
#include "game/scenes/menu/MainMenuScenePaths.h"
#include "autoplay/MenuPlayer.h"
#include "player/app/GameWiring.h"
#include "player/app/HostSetup.h"
#include "player/render/CanvasSpace.h"
#include "player/render/RenderTarget.h"
#include "player/render/SceneRenderer.h"
#include "player/store/DialogLayer.h"
#include "tests/support/TempDirectory.h"

namespace {

namespace paths = game::menu_paths;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLogicFrames = 600; // ten seconds of game time: shorter than any match
constexpr int kSettleFrames = 60;

// Walks the menu to the scene to be measured; false when the road is blocked.
using Road = std::function<bool(autoplay::MenuPlayer&)>;

bool ToTheSelectionScreen(autoplay::MenuPlayer& player)
{
    if (!player.SignIn() || !player.Play()) return false;
    // The starter character is free to claim, and then the card offers combat.
    return player.Tap(paths::BUY_FOR_FREE) && player.RunUntil([&] { return player.Usable(paths::SELECT_COMBAT); });
}

bool IntoAMatch(autoplay::MenuPlayer& player)
{
    if (!ToTheSelectionScreen(player) || !player.ChooseIndoorCombat()) return false;
    if (!player.Tap(game::combat_scene::DEPLOY_BUTTON)) return false;
    return player.RunUntil([&] { return player.Shown(game::combat_scene::HUD); });
}

struct BenchScene {
    const char* name;
    Road road;
};

const std::vector<BenchScene>& Scenes()
{
    static const std::vector<BenchScene> scenes{{"Menu", ToTheSelectionScreen}, {"Combat", IntoAMatch}};
    return scenes;
}

// Keeps the calling thread on the one core it is on while it lives.
class OnOneCore {
public:
    OnOneCore()
    {
        pinned_ = sched_getaffinity(0, sizeof before_, &before_) == 0;
        const int cpu = sched_getcpu();
        if (!pinned_ || cpu < 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OnOneCore()
    {
        if (pinned_) sched_setaffinity(0, sizeof before_, &before_);
    }
    OnOneCore(const OnOneCore&) = delete;
    OnOneCore& operator=(const OnOneCore&) = delete;

private:
    cpu_set_t before_{};
    bool pinned_ = false;
};

class Rig {
public:
    explicit Rig(const BenchScene& scene)
    {
        player::HostOptions options;
        options.dataDir = dataDir_.path().string();
        options.deviceId = "bench-device";
        options.seed = 7;
        std::vector<std::string> warnings;
        engine::HostSettings settings = player::MakeHostSettings(options, warnings);
        game_ = player::MakeGame(dialog_);
        engine = std::make_unique<engine::Engine>(std::move(settings), std::move(game_.profile));
        engine->random().Seed(*options.seed);
        game_.install(*engine, engine->services());
        std::string error;
        target = player::RenderTarget::Offscreen(kWidth, kHeight, &error);
        renderer = std::make_unique<player::SceneRenderer>(target->renderer(), ZEPHON_CONTENT_DIR);
        renderer->AddOverlay(dialog_);
        player::ApplyScreenSize(*engine, kWidth, kHeight);
        engine->Boot();
        autoplay::MenuPlayer walker(*engine, bench::PatientWalk());
        ready = scene.road(walker);
        for (int i = 0; i < kSettleFrames; ++i) Step();
    }
    ~Rig()
    {
        engine.reset();
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    void Step()
    {
        player::ApplyScreenSize(*engine, kWidth, kHeight);
        dialog_.Update();
        engine->Step(kFrame);
    }

    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<player::RenderTarget> target;
    std::unique_ptr<player::SceneRenderer> renderer;
    bool ready = false;

private:
    testsupport::TempDirectory dataDir_{"zephon-bench"};
    player::DialogLayer dialog_;
    player::HostGame game_;
};

void GameLogic(benchmark::State& state, const BenchScene* scene)
{
    Rig rig(*scene);
    if (!rig.ready) {
        state.SkipWithError("the scene could not be reached");
        return;
    }
    const OnOneCore pinned;
    for (auto _ : state) rig.Step();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void RenderPass(benchmark::State& state, const BenchScene* scene)
{
    Rig rig(*scene);
    if (!rig.ready) {
        state.SkipWithError("the scene could not be reached");
        return;
    }
    const OnOneCore pinned;
    for (auto _ : state) {
        rig.renderer->Render(*rig.engine);
        SDL_RenderFlush(&rig.target->renderer());
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = static_cast<double>(rig.renderer->world().lastTriangleCount());
    if (std::string(scene->name) == "Combat") state.SetLabel("goal: fps >= 300");
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_Init(0);
    for (const BenchScene& scene : Scenes()) {
        benchmark::RegisterBenchmark((std::string(scene.name) + "/GameLogic").c_str(), GameLogic, &scene)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(kLogicFrames);
        benchmark::RegisterBenchmark((std::string(scene.name) + "/Render").c_str(), RenderPass, &scene)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
