// The headless match: builds the arena, taps a seeded move once per round, steps to the end.
#include "autoplay/HeadlessMatch.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/combat/CombatControl.h"
#include "game/managers/UserManager.h"
#include "autoplay/MatchObserver.h"
#include "SeededMoveTaps.h"

namespace autoplay {

using game::CombatControl;
using game::UserManager;

namespace {

constexpr float FRAME_STEP = 1.0f / 60.0f;
constexpr std::uint64_t PLAYER_STREAM = 0x9e3779b97f4a7c15ULL;
// The player's container turns to face the opponent across the origin.
constexpr float FACE_OPPONENT_DEGREES = 180.0f;

} // namespace

HeadlessMatchResult PlayHeadlessMatch(engine::Engine& engine, std::uint64_t seed, const HeadlessMatchOptions& options)
{
    engine.random().Seed(seed);
    SeededMoveTaps taps(seed, PLAYER_STREAM);

    UserManager& user = UserManager::Get();
    user.playerCharID = options.playerCharID;
    user.opponentCharID = options.opponentCharID.empty() ? user.GetBotOpponent() : options.opponentCharID;
    user.combatType = options.combatType;

    engine::GameObject& arena = engine.CreateObject("CombatArena");
    engine::GameObject& playerSide = engine.CreateObject("PlayerContainer", &arena);
    engine::GameObject& opponentSide = engine.CreateObject("OpponentContainer", &arena);
    playerSide.transform().SetLocalEulerAngles({0.0f, FACE_OPPONENT_DEGREES, 0.0f});
    auto& control = arena.AddComponent<CombatControl>();
    control.playerContainer = &playerSide.transform();
    control.opponentContainer = &opponentSide.transform();

    MatchObserver observer(false);
    const double startedAt = engine.time();
    engine.Step(FRAME_STEP); // the round engine's start-up: fighters placed, hit points full

    control.StartCombat();
    observer.ExpectCountdown();
    while (!observer.matchOver() && engine.time() - startedAt < options.maxGameSeconds) {
        engine.Step(FRAME_STEP);
        if (const auto move = taps.MoveThisFrame(observer)) control.SetupPlayerMove(*move);
    }

    HeadlessMatchResult result;
    result.playerWon = observer.playerWon();
    result.rounds = static_cast<int>(observer.rounds.size());
    result.gameSeconds = engine.time() - startedAt;
    result.finished = observer.matchOver();
    if (!result.finished)
        engine::Debug::LogError("PlayHeadlessMatch: no match result within the time limit");

    engine.Destroy(arena);
    engine.Step(FRAME_STEP); // the arena goes at the end of this frame
    return result;
}

} // namespace autoplay
