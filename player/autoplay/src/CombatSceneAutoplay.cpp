// The combat scene's autoplay: a seeded player tapping the scene's buttons by their paths.
#include "autoplay/CombatSceneAutoplay.h"

#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiInput.h"
#include "game/combat/CombatCharControl.h"
#include "game/combat/CombatControl.h"
#include "game/common/CommonData.h"
#include "game/managers/UserManager.h"
#include "game/scenes/combat/CombatScene.h"
#include "autoplay/MatchObserver.h"
#include "SeededMoveTaps.h"
#include "autoplay/UiProbe.h"

namespace autoplay {

namespace {

namespace paths = game::combat_scene;
using game::CommonData::SceneSetup;

constexpr float FRAME_STEP = 1.0f / 60.0f;
// Handed to SeededMoveTaps beside the seed, because the same seed also goes to the engine's own
// random source.
constexpr std::uint64_t PLAYER_STREAM = 0xc2b2ae3d27d4eb4fULL;
// A scan that has not found a surface by then never will.
constexpr double MAX_SCAN_SECONDS = 30.0;
// At most seven rounds of about eight seconds, plus the result panel's four.
constexpr double MAX_MATCH_SECONDS = 180.0;

// Attaches a sink for as long as it lives.
class SinkGuard {
public:
    // A null sink is allowed: the constructor and the destructor both test it, and the guard then
    // does nothing.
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
    // A copy would remove the same sink a second time when it is destroyed.
    SinkGuard(const SinkGuard&) = delete;
    SinkGuard& operator=(const SinkGuard&) = delete;

private:
    engine::Log& log_;
    engine::LogSink* sink_;
};

// True when a direct child of the container carries the character's id as its name and has a
// CombatCharControl. A missing container or an empty id counts as no fighter.
bool HoldsFighter(const engine::Transform* container, const std::string& charID)
{
    if (!container || charID.empty()) return false;
    // An object whose destruction was requested can still be listed among the children, so it is
    // skipped and a fighter on its way out does not count as placed.
    for (const auto& child : container->gameObject().children())
        if (child->name() == charID && !child->destroyRequested() && child->GetComponent<game::CombatCharControl>()) return true;
    return false;
}

} // namespace

// The first root object with a CombatControl below it decides the answer; later roots are not
// looked at. Without such a root the result is false.
bool BothFightersPlaced(engine::Engine& engine)
{
    const game::UserManager& user = game::UserManager::Get(engine);
    for (engine::GameObject* root : engine.RootObjects())
        if (const auto* control = root->GetComponentInChildren<game::CombatControl>())
            return HoldsFighter(control->playerContainer, user.playerCharID) && HoldsFighter(control->opponentContainer, user.opponentCharID);
    return false;
}

// The switch has no default; the return after it covers a value outside the three moves, which
// gets the melee button.
std::string_view MoveButton(game::CommonData::SkillType move)
{
    switch (move) {
    case game::CommonData::SkillType::MELEE: return paths::MELEE_BUTTON;
    case game::CommonData::SkillType::RANGED: return paths::RANGED_BUTTON;
    case game::CommonData::SkillType::SPECIAL: return paths::SPECIAL_BUTTON;
    }
    return paths::MELEE_BUTTON;
}

// Loads the scene, deploys, taps moves until the return button shows, then taps that. An early
// return leaves the fields not yet reached at their defaults, so callers should look at `finished`
// before they trust the rest.
CombatScenePlayResult PlayCombatSceneHeadless(engine::Engine& engine, std::uint64_t seed, engine::LogSink* log)
{
    // Declared first and so destroyed last: the sink stays attached while the other locals go, and
    // every return path detaches it.
    const SinkGuard sink(engine.log(), log);
    // Seeded before the scene loads, so that draws made from the engine's source during loading
    // follow the seed too.
    engine.random().Seed(seed);
    SeededMoveTaps player(seed, PLAYER_STREAM);
    engine::ui::UiInput input(engine);
    engine::HeadlessDriver driver(engine, FRAME_STEP);
    CombatScenePlayResult result;

    engine.LoadSceneNow(SceneSetup::COMBAT_SCENE);
    if (engine.activeSceneName() != SceneSetup::COMBAT_SCENE) {
        engine::Debug::LogError("PlayCombatSceneHeadless: the build has no combat scene");
        return result;
    }
    // Taken before the deploy screen opens, so `gameSeconds` includes the wait for the deploy
    // button as well as the match.
    const double loadedAt = engine.time();
    MatchObserver observer;
    engine.Step(FRAME_STEP); // the scene's first frame opens the deploy screen

    // The tap is only tried once the wait succeeded; a timeout and a refused tap end in the same
    // error.
    if (!driver.RunUntil([&] { return Usable(engine, paths::DEPLOY_BUTTON); }, MAX_SCAN_SECONDS)
        || !input.TapPath(paths::DEPLOY_BUTTON)) {
        engine::Debug::LogError("PlayCombatSceneHeadless: the deploy button never became usable");
        return result;
    }

    // The match limit starts after the deploy tap, apart from the scan limit: a scan of 20 seconds
    // still leaves the full 180 for the match.
    const double end = engine.time() + MAX_MATCH_SECONDS;
    bool counting = false;
    while (!Shown(engine, paths::RETURN_BUTTON) && engine.time() < end) {
        engine.Step(FRAME_STEP);
        // The placement is sampled once, on the frame in which the first timer tick has been seen;
        // `counting` keeps later ticks from overwriting it.
        if (!counting && !observer.ticks.empty()) {
            counting = true;
            result.fightersPlaced = BothFightersPlaced(engine);
        }
        // The selected move's button does not take taps: the player keeps that move.
        if (const auto move = player.MoveThisFrame(observer); move && input.TapPath(MoveButton(*move))) ++result.moveTaps;
    }

    result.gameSeconds = engine.time() - loadedAt;
    result.rounds = static_cast<int>(observer.rounds.size());
    result.playerWon = observer.playerWon();
    // Judged by the panel and not by the clock: if the button appears in the very frame that
    // passes the limit, the match still counts as finished.
    result.finished = Shown(engine, paths::RETURN_BUTTON);
    if (!result.finished) {
        engine::Debug::LogError("PlayCombatSceneHeadless: no result panel within the time limit");
        return result;
    }
    // If this tap is refused, no frame runs and the scene check below decides `returnedToMenu`;
    // `finished` stays true either way.
    if (input.TapPath(paths::RETURN_BUTTON)) engine.Step(FRAME_STEP); // the load ends the frame
    result.returnedToMenu = engine.activeSceneName() == SceneSetup::MAIN_MENU_SCENE;
    return result;
}

} // namespace autoplay
