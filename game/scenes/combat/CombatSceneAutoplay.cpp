// The combat scene's autoplay: a seeded player tapping the scene's buttons by their paths.
#include "game/scenes/combat/CombatSceneAutoplay.h"

#include <array>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"
#include "game/combat/CombatControl.h"
#include "game/common/CommonData.h"
#include "game/common/CustomEvent.h"
#include "game/scenes/combat/CombatScene.h"

namespace game {

namespace {

constexpr float FRAME_STEP = 1.0f / 60.0f;
// The player's taps draw from a stream of their own, so the opponent's draws stay those of the
// engine's random source.
constexpr std::uint64_t PLAYER_STREAM = 0xc2b2ae3d27d4eb4fULL;
// Taps fall within the first four seconds of a countdown.
constexpr int TAP_WINDOW_FRAMES = 4 * 60;
// A scan that has not found a surface by then never will.
constexpr double MAX_SCAN_SECONDS = 30.0;
// At most seven rounds of about eight seconds, plus the result panel's four.
constexpr double MAX_MATCH_SECONDS = 180.0;

constexpr std::array<std::string_view, 3> MOVE_BUTTONS{
    combat_scene::MELEE_BUTTON, combat_scene::RANGED_BUTTON, combat_scene::SPECIAL_BUTTON};

// Listens to the round engine for the length of one match.
struct MatchWatcher {
    bool matchOver = false;
    bool playerWon = false;
    bool awaitingCountdown = true; // the first tick after deploy opens a countdown
    bool countdownBegan = false;
    int rounds = 0;

    MatchWatcher()
    {
        CombatControl::TimerTic_Event.Subscribe<&MatchWatcher::CombatControl_TimerTic_Event>(this);
        CombatControl::RoundResult_Event.Subscribe<&MatchWatcher::CombatControl_RoundResult_Event>(this);
        CombatControl::CombatResult_Event.Subscribe<&MatchWatcher::CombatControl_CombatResult_Event>(this);
    }
    ~MatchWatcher()
    {
        CombatControl::TimerTic_Event.Unsubscribe<&MatchWatcher::CombatControl_TimerTic_Event>(this);
        CombatControl::RoundResult_Event.Unsubscribe<&MatchWatcher::CombatControl_RoundResult_Event>(this);
        CombatControl::CombatResult_Event.Unsubscribe<&MatchWatcher::CombatControl_CombatResult_Event>(this);
    }
    MatchWatcher(const MatchWatcher&) = delete;
    MatchWatcher& operator=(const MatchWatcher&) = delete;

    void CombatControl_TimerTic_Event(const Payload*)
    {
        if (!awaitingCountdown) return;
        awaitingCountdown = false;
        countdownBegan = true;
    }
    void CombatControl_RoundResult_Event(const Payload*)
    {
        ++rounds;
        awaitingCountdown = !matchOver;
    }
    void CombatControl_CombatResult_Event(const Payload* payload)
    {
        matchOver = true;
        playerWon = PayloadAt<bool>(payload, 0);
    }
};

// Attaches a sink for as long as it lives.
class SinkGuard {
public:
    SinkGuard(engine::Log& log, engine::LogSink* sink)
        : log_(log)
        , sink_(sink)
    {
        if (sink_) log_.AddSink(*sink_);
    }
    ~SinkGuard()
    {
        if (sink_) log_.RemoveSink(*sink_);
    }
    SinkGuard(const SinkGuard&) = delete;
    SinkGuard& operator=(const SinkGuard&) = delete;

private:
    engine::Log& log_;
    engine::LogSink* sink_;
};

bool Shown(const engine::Engine& engine, std::string_view path)
{
    const engine::GameObject* object = engine.Find(path);
    return object && object->activeInHierarchy();
}

bool Usable(const engine::Engine& engine, std::string_view path)
{
    const engine::GameObject* object = engine.Find(path);
    const auto* button = object ? object->GetComponent<engine::ui::Button>() : nullptr;
    return button && button->IsInteractable();
}

bool StepUntil(engine::Engine& engine, double maxSeconds, const auto& condition)
{
    const double end = engine.time() + maxSeconds;
    while (!condition()) {
        if (engine.time() >= end) return false;
        engine.Step(FRAME_STEP);
    }
    return true;
}

} // namespace

CombatScenePlayResult PlayCombatSceneHeadless(engine::Engine& engine, std::uint64_t seed, engine::LogSink* log)
{
    const SinkGuard sink(engine.log(), log);
    engine.random().Seed(seed);
    engine::RandomSource player(seed ^ PLAYER_STREAM);
    engine::ui::UiInput input(engine);
    CombatScenePlayResult result;

    engine.LoadSceneNow(CommonData::SceneSetup::COMBAT_SCENE);
    if (engine.activeSceneName() != CommonData::SceneSetup::COMBAT_SCENE) {
        engine::Debug::LogError("PlayCombatSceneHeadless: the build has no combat scene");
        return result;
    }
    const double loadedAt = engine.time();
    MatchWatcher watcher;
    engine.Step(FRAME_STEP); // the scene's first frame opens the deploy screen

    if (!StepUntil(engine, MAX_SCAN_SECONDS, [&] { return Usable(engine, combat_scene::DEPLOY_BUTTON); })
        || !input.TapPath(combat_scene::DEPLOY_BUTTON)) {
        engine::Debug::LogError("PlayCombatSceneHeadless: the deploy button never became usable");
        return result;
    }

    int tapInFrames = -1;
    const double end = engine.time() + MAX_MATCH_SECONDS;
    while (!Shown(engine, combat_scene::RETURN_BUTTON) && engine.time() < end) {
        engine.Step(FRAME_STEP);
        if (watcher.countdownBegan) {
            watcher.countdownBegan = false;
            tapInFrames = player.Range(0, TAP_WINDOW_FRAMES);
        }
        if (tapInFrames == 0) {
            // The selected move's button does not take taps: the player keeps that move.
            const auto button = MOVE_BUTTONS[static_cast<std::size_t>(player.Range(0, static_cast<int>(MOVE_BUTTONS.size())))];
            if (input.TapPath(button)) ++result.moveTaps;
        }
        if (tapInFrames >= 0) --tapInFrames;
    }

    result.gameSeconds = engine.time() - loadedAt;
    result.rounds = watcher.rounds;
    result.playerWon = watcher.playerWon;
    result.finished = Shown(engine, combat_scene::RETURN_BUTTON);
    if (!result.finished) {
        engine::Debug::LogError("PlayCombatSceneHeadless: no result panel within the time limit");
        return result;
    }
    if (input.TapPath(combat_scene::RETURN_BUTTON)) engine.Step(FRAME_STEP); // the load ends the frame
    result.returnedToMenu = engine.activeSceneName() == CommonData::SceneSetup::MAIN_MENU_SCENE;
    return result;
}

} // namespace game
