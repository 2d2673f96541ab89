// The desktop host's frame in the game's menu and combat scenes at 540x960, split in two and
// measured interleaved, frame by frame, on a scene that steps: each frame's game logic (what the
// host does before drawing: the screen fit, the dialog layer, Engine::Step with no renderer) and
// its render pass (the 3D world, the canvases and the overlays, off-screen), each figure the
// median of 21 batches of frames. Each scene is reached as a player reaches it, through the
// host's own wiring (embedded backend, sandbox store) on a fresh data directory:
//   Menu            the selection screen after sign-in, its showcase model turning
//   Menu, scrolling the same with the carousel stepping one character on as each snap ends
//   Combat          a table-top match from just after the fighters were deployed
// The menus are measured with the shipped roster and with 1000 characters. The timed frames run
// on one core (the backend's threads keep theirs); `fps` is frames per second of that core.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sched.h>
#include <SDL.h>

#include "bench/common/GeneratedRoster.h"
#include "bench/common/Interleave.h"
#include "bench/common/PatientWalk.h"
#include "engine/scene/GameObject.h"
#include "game/components/ui/CharSelectBarUI.h"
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
constexpr int kSettleFrames = 60;
constexpr int kCharacters = 1000; // in the generated roster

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

game::CharSelectBarUI* FindCarousel(engine::Engine& engine)
{
    for (engine::GameObject* root : engine.RootObjects())
        if (auto* bar = root->GetComponentInChildren<game::CharSelectBarUI>(true)) return bar;
    return nullptr;
}

class Rig {
public:
    Rig(const Road& road, const std::filesystem::path& content)
    {
        player::HostOptions options;
        options.dataDir = dataDir_.path().string();
        options.contentDir = content.string();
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
        renderer = std::make_unique<player::SceneRenderer>(target->renderer(), content.string());
        renderer->AddOverlay(dialog_);
        player::ApplyScreenSize(*engine, kWidth, kHeight);
        engine->Boot();
        autoplay::MenuPlayer walker(*engine, bench::PatientWalk());
        ready = road(walker);
        for (int i = 0; i < kSettleFrames; ++i) Step();
    }
    ~Rig() { engine.reset(); }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // The host's logic for one frame, as its loop runs it before drawing.
    void Step()
    {
        player::ApplyScreenSize(*engine, kWidth, kHeight);
        dialog_.Update();
        engine->Step(kFrame);
    }
    void Render()
    {
        renderer->Render(*engine);
        SDL_RenderFlush(&target->renderer());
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

// Logic and rendering of one frame after the other, each median per frame over the batches.
struct FrameTimes {
    double logicNs = 0.0;
    double renderNs = 0.0;
    std::size_t triangles = 0;
    std::size_t backdropPaints = 0; // while measured: the camera's sway alone paints none
};

double Median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

FrameTimes Measure(Rig& rig, const std::function<void()>& beforeFrame)
{
    constexpr int kBatches = 21;
    constexpr int kFramesPerBatch = 30;
    const OnOneCore pinned;
    std::vector<double> logic, render;
    const std::size_t paintsBefore = rig.renderer->world().backdropPaints();
    using Clock = std::chrono::steady_clock;
    for (int b = 0; b < kBatches; ++b) {
        Clock::duration inLogic{}, inRender{};
        for (int f = 0; f < kFramesPerBatch; ++f) {
            if (beforeFrame) beforeFrame();
            const auto t0 = Clock::now();
            rig.Step();
            const auto t1 = Clock::now();
            rig.Render();
            inRender += Clock::now() - t1;
            inLogic += t1 - t0;
        }
        logic.push_back(std::chrono::duration<double, std::nano>(inLogic).count() / kFramesPerBatch);
        render.push_back(std::chrono::duration<double, std::nano>(inRender).count() / kFramesPerBatch);
    }
    return {Median(logic), Median(render), rig.renderer->world().lastTriangleCount(),
            rig.renderer->world().backdropPaints() - paintsBefore};
}

void Show(const std::string& scene, const FrameTimes& t)
{
    bench::Print({{scene + ": logic", t.logicNs}, {scene + ": rendering", t.renderNs}});
    std::printf("  %-58s %10.0f fps, %zu triangles, backdrop painted %zu times\n", (scene + ": rendering").c_str(),
                1e9 / t.renderNs, t.triangles, t.backdropPaints);
}

constexpr double kFrameBudgetNs = 16.6e6;

} // namespace

int main()
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_Init(0);
    std::printf("the host's frames at %dx%d, logic and rendering interleaved\n", kWidth, kHeight);
    bool met = true;
    const auto held = [&](const char* what, double value, const char* goal, bool ok) {
        bench::Ratio(what, value, goal);
        met = met && ok;
    };

    testsupport::TempDirectory generated("zephon-bench-content");
    const std::filesystem::path roster = generated.path() / "content";
    if (!generated.ok() || !bench::WriteRoster(ZEPHON_CONTENT_DIR, roster, kCharacters)) {
        std::printf("the generated roster could not be written\n");
        return 1;
    }

    struct MenuFigures {
        FrameTimes still, scrolling;
    };
    const auto menu = [&](const std::filesystem::path& content, const std::string& name) -> std::optional<MenuFigures> {
        Rig rig(ToTheSelectionScreen, content);
        game::CharSelectBarUI* carousel = rig.ready ? FindCarousel(*rig.engine) : nullptr;
        if (!carousel || carousel->charButtonList.empty()) {
            std::printf("the selection screen could not be reached with the %s\n", name.c_str());
            return std::nullopt;
        }
        MenuFigures out;
        out.still = Measure(rig, {});
        Show("menu, " + name, out.still);
        // One character on as each snap ends, turning back at either end of the strip.
        int direction = 1;
        out.scrolling = Measure(rig, [&] {
            if (carousel->forceMoving) return;
            const int last = static_cast<int>(carousel->charButtonList.size()) - 1;
            if (carousel->currentCharIndex + direction < 0 || carousel->currentCharIndex + direction > last) direction = -direction;
            carousel->CharacterSelectMoveByIndex(direction);
        });
        Show("menu scrolling, " + name, out.scrolling);
        return out;
    };
    const auto shipped = menu(ZEPHON_CONTENT_DIR, "shipped roster");
    const auto many = menu(roster, std::to_string(kCharacters) + " characters");
    if (!shipped || !many) return 1;

    FrameTimes combat;
    {
        Rig rig(IntoAMatch, ZEPHON_CONTENT_DIR);
        if (!rig.ready) {
            std::printf("no match could be reached\n");
            return 1;
        }
        combat = Measure(rig, {});
        Show("combat", combat);
    }

    const std::string characters = std::to_string(kCharacters) + " characters";
    held(("host logic frame / 16.6 ms, menu, " + characters + " (%)").c_str(), many->still.logicNs / kFrameBudgetNs * 100.0,
         "<= 0.1", many->still.logicNs / kFrameBudgetNs * 100.0 <= 0.1);
    held(("host logic frame / 16.6 ms, menu scrolling, " + characters + " (%)").c_str(),
         many->scrolling.logicNs / kFrameBudgetNs * 100.0, "none", true);
    held("host logic frame / 16.6 ms, combat (%)", combat.logicNs / kFrameBudgetNs * 100.0, "none", true);
    held("menu rendering, shipped roster (fps of one core)", 1e9 / shipped->still.renderNs, "none", true);
    held("combat rendering (fps of one core)", 1e9 / combat.renderNs, ">= 600", 1e9 / combat.renderNs >= 600.0);
    SDL_Quit();
    return met ? 0 : 1;
}
