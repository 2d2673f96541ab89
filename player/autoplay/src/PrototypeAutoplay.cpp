// The prototype's autoplay. Taps go through the buttons' Click, as a player's would, so a
// button that can not be used (the move already held) does nothing.
#include "autoplay/PrototypeAutoplay.h"

#include <array>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "prototype/RoundTimer.h"
#include "prototype/scenes/PrototypeArenaScene.h"
#include "prototype/scenes/PrototypeBuildProfile.h"
#include "prototype/scenes/PrototypeTitleScene.h"
#include "autoplay/UiProbe.h"

namespace autoplay {
namespace {

namespace arena_paths = prototype::arena_paths;
namespace title_paths = prototype::title_paths;
using prototype::MakePrototypeBuildProfile;
using prototype::PROTOTYPE_ARENA_SCENE;
using prototype::RoundTimer;

constexpr float FRAME_STEP = 1.0f / 60.0f;
// Far beyond the longest match (seven rounds of about eleven seconds).
constexpr double MATCH_TIME_LIMIT = 300.0;
// Into each round before the move is tapped, as a player would after the clock restarts.
constexpr double TAP_DELAY = 2.0;
// Left for the celebration and the knockout to play out before leaving.
constexpr double OUTRO_TIME = 3.0;
// Keeps the taps' stream apart from the computer's draws, which use the same seed.
constexpr std::uint64_t TAP_STREAM = 0x9e3779b97f4a7c15ull;

template <class T>
T* Find(engine::Engine& engine, const char* path)
{
    engine::GameObject* object = engine.Find(path);
    return object ? object->GetComponent<T>() : nullptr;
}

bool Tap(engine::Engine& engine, const char* path)
{
    auto* button = Find<engine::ui::Button>(engine, path);
    if (!button) {
        engine::Debug::LogError(std::string("Autoplay: no button at '") + path + "'");
        return false;
    }
    button->Click();
    return true;
}

bool MatchOver(engine::Engine& engine)
{
    const std::string text = Text(engine, arena_paths::BANNER_TEXT);
    return Shown(engine, arena_paths::BANNER) && (text == "VICTORY" || text == "DEFEAT");
}

int Play(engine::Engine& engine, engine::HeadlessDriver& driver, std::uint64_t seed)
{
    engine.Boot();
    driver.StepFrames(1);
    if (!Tap(engine, title_paths::NEXT_BUTTON) || !Tap(engine, title_paths::START_BUTTON)) return 1;
    driver.StepFrames(1);
    if (engine.activeSceneName() != PROTOTYPE_ARENA_SCENE) {
        engine::Debug::LogError("Autoplay: the start button did not open the arena");
        return 1;
    }
    driver.StepFrames(1); // the arena's components start

    if (!Tap(engine, arena_paths::INDOOR_BUTTON) || !Tap(engine, arena_paths::START_BUTTON)) return 1;
    auto* timer = Find<RoundTimer>(engine, arena_paths::CLOCK);
    if (!timer) return 1;

    constexpr std::array<const char*, 3> MOVES{arena_paths::MELEE_BUTTON, arena_paths::QUICKSHOT_BUTTON, arena_paths::RANGED_BUTTON};
    engine::RandomSource taps(seed ^ TAP_STREAM);
    int roundTapped = 0;
    double roundStartedAt = 0.0;
    int roundSeen = 0;
    const double end = engine.time() + MATCH_TIME_LIMIT;
    while (!MatchOver(engine)) {
        if (engine.time() >= end) {
            engine::Debug::LogError("Autoplay: the match did not end in time");
            return 1;
        }
        if (timer->roundCount != roundSeen) {
            roundSeen = timer->roundCount;
            roundStartedAt = engine.time();
        }
        if (roundSeen > roundTapped && engine.time() - roundStartedAt >= TAP_DELAY) {
            roundTapped = roundSeen;
            Tap(engine, MOVES[static_cast<std::size_t>(taps.Range(0, static_cast<int>(MOVES.size())))]);
        }
        driver.StepFrames(1);
    }

    driver.RunFor(OUTRO_TIME);
    if (!Tap(engine, arena_paths::TITLE_BUTTON)) return 1;
    driver.StepFrames(1);
    if (engine.activeSceneIndex() != 0) {
        engine::Debug::LogError("Autoplay: the title button did not return to the title screen");
        return 1;
    }
    return 0;
}
} // namespace

int RunPrototypeHeadless(std::uint64_t seed, engine::LogSink& out)
{
    engine::Engine engine({}, MakePrototypeBuildProfile());
    engine.log().AddSink(out);
    engine.random().Seed(seed);
    engine::HeadlessDriver driver(engine, FRAME_STEP);
    const int result = Play(engine, driver, seed);
    engine.log().RemoveSink(out);
    return result;
}

} // namespace autoplay
