// The headless match: builds the arena, taps a seeded move once per round, steps to the end.
#include "game/combat/HeadlessMatch.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/combat/CombatControl.h"
#include "game/common/CustomEvent.h"
#include "game/managers/UserManager.h"

namespace game {

namespace {

constexpr float FRAME_STEP = 1.0f / 60.0f;
// The player's taps draw from a stream of their own, so the opponent's draws stay those of the
// engine's random source.
constexpr std::uint64_t PLAYER_STREAM = 0x9e3779b97f4a7c15ULL;
// Taps fall within the first four seconds of a countdown, well before its end.
constexpr int TAP_WINDOW_FRAMES = 4 * 60;
// The player's container turns to face the opponent across the origin.
constexpr float FACE_OPPONENT_DEGREES = 180.0f;

// Listens to the round engine for the length of one match.
struct MatchListener {
    bool matchOver = false;
    bool playerWon = false;
    bool roundBegan = false;
    int rounds = 0;
    bool awaitingCountdown = false;

    MatchListener()
    {
        CombatControl::TimerTic_Event.Subscribe<&MatchListener::CombatControl_TimerTic_Event>(this);
        CombatControl::RoundResult_Event.Subscribe<&MatchListener::CombatControl_RoundResult_Event>(this);
        CombatControl::CombatResult_Event.Subscribe<&MatchListener::CombatControl_CombatResult_Event>(this);
    }
    ~MatchListener()
    {
        CombatControl::TimerTic_Event.Unsubscribe<&MatchListener::CombatControl_TimerTic_Event>(this);
        CombatControl::RoundResult_Event.Unsubscribe<&MatchListener::CombatControl_RoundResult_Event>(this);
        CombatControl::CombatResult_Event.Unsubscribe<&MatchListener::CombatControl_CombatResult_Event>(this);
    }
    MatchListener(const MatchListener&) = delete;
    MatchListener& operator=(const MatchListener&) = delete;

    void CombatControl_TimerTic_Event(const Payload*)
    {
        // The first tick after StartCombat or after a round's presentation opens a countdown.
        if (awaitingCountdown) {
            awaitingCountdown = false;
            roundBegan = true;
        }
    }
    void CombatControl_RoundResult_Event(const Payload*)
    {
        ++rounds;
        awaitingCountdown = true;
    }
    void CombatControl_CombatResult_Event(const Payload* payload)
    {
        matchOver = true;
        playerWon = PayloadAt<bool>(payload, 0);
    }
};

CommonData::SkillType DrawMove(engine::RandomSource& taps)
{
    return static_cast<CommonData::SkillType>(taps.Range(0, 3));
}

} // namespace

HeadlessMatchResult PlayHeadlessMatch(engine::Engine& engine, std::uint64_t seed, const HeadlessMatchOptions& options)
{
    engine.random().Seed(seed);
    engine::RandomSource taps(seed ^ PLAYER_STREAM);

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

    MatchListener listener;
    const double startedAt = engine.time();
    engine.Step(FRAME_STEP); // the round engine's start-up: fighters placed, hit points full

    control.StartCombat();
    listener.awaitingCountdown = true;
    int tapInFrames = -1;
    while (!listener.matchOver && engine.time() - startedAt < options.maxGameSeconds) {
        engine.Step(FRAME_STEP);
        if (listener.roundBegan) {
            listener.roundBegan = false;
            tapInFrames = taps.Range(0, TAP_WINDOW_FRAMES);
        }
        if (tapInFrames == 0) control.SetupPlayerMove(DrawMove(taps));
        if (tapInFrames >= 0) --tapInFrames;
    }

    HeadlessMatchResult result;
    result.playerWon = listener.playerWon;
    result.rounds = listener.rounds;
    result.gameSeconds = engine.time() - startedAt;
    result.finished = listener.matchOver;
    if (!result.finished)
        engine::Debug::LogError("PlayHeadlessMatch: no match result within the time limit");

    engine.Destroy(arena);
    engine.Step(FRAME_STEP); // the arena goes at the end of this frame
    return result;
}

} // namespace game
