// The headless match: builds the arena, taps a seeded move once per round, steps to the end.
#include "autoplay/HeadlessMatch.h"

#include <utility>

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

// Leaves the match started, ready for StepFrame. The constructor itself runs one frame, so the
// engine's time has already moved on when it returns.
HeadlessMatchPlay::HeadlessMatchPlay(engine::Engine& engine, std::uint64_t seed, const HeadlessMatchOptions& options)
    : engine_(engine)
    , maxGameSeconds_(options.maxGameSeconds)
    , taps_(std::make_unique<SeededMoveTaps>(seed, PLAYER_STREAM))
{
    // Seeded before the opponent is chosen and before a frame runs, so that draws from the
    // engine's source follow the seed from here on.
    engine.random().Seed(seed);
    UserManager& user = UserManager::Get(engine);
    user.playerCharID = options.playerCharID;
    // An empty opponent id means that the user manager picks the bot.
    user.opponentCharID = options.opponentCharID.empty() ? user.GetBotOpponent() : options.opponentCharID;
    user.combatType = options.combatType;

    // Both containers hang under `arena_`, the one object this class hands to Destroy.
    arena_ = &engine.CreateObject("CombatArena");
    engine::GameObject& playerSide = engine.CreateObject("PlayerContainer", arena_);
    engine::GameObject& opponentSide = engine.CreateObject("OpponentContainer", arena_);
    playerSide.transform().SetLocalEulerAngles({0.0f, FACE_OPPONENT_DEGREES, 0.0f});
    control_ = &arena_->AddComponent<CombatControl>();
    control_->playerContainer = &playerSide.transform();
    control_->opponentContainer = &opponentSide.transform();

    // Connected before the start-up frame but not yet expecting a countdown: a tick in that frame
    // would be recorded without being reported as the opening of one.
    observer_ = std::make_unique<MatchObserver>(engine, false);
    startedAt_ = engine.time();
    engine.Step(FRAME_STEP); // the round engine's start-up: fighters placed, hit points full

    control_->StartCombat();
    observer_->ExpectCountdown();
}

// Covers a match abandoned before Finish; after Finish `arena_` is null and nothing is destroyed
// twice.
HeadlessMatchPlay::~HeadlessMatchPlay()
{
    if (arena_) engine_.Destroy(*arena_);
}

// The limit is tested before the frame runs, so game time can pass it by up to one frame. The move
// is asked for after the step, when the observer has seen that frame's events.
bool HeadlessMatchPlay::StepFrame()
{
    if (observer_->matchOver() || engine_.time() - startedAt_ >= maxGameSeconds_) return false;
    engine_.Step(FRAME_STEP);
    if (const auto move = taps_->MoveThisFrame(*observer_)) control_->SetupPlayerMove(*move);
    return true;
}

// Call it once StepFrame has returned false. On a timeout `finished` is false, while `rounds`
// still counts those played.
HeadlessMatchResult HeadlessMatchPlay::Finish()
{
    HeadlessMatchResult result;
    result.playerWon = observer_->playerWon();
    result.rounds = static_cast<int>(observer_->rounds.size());
    result.gameSeconds = engine_.time() - startedAt_;
    result.finished = observer_->matchOver();
    if (!result.finished)
        engine_.log().Write(engine::LogLevel::Error, "PlayHeadlessMatch: no match result within the time limit");

    // Clearing `arena_` in the same expression keeps the destructor from requesting the
    // destruction again.
    if (arena_) engine_.Destroy(*std::exchange(arena_, nullptr));
    engine_.Step(FRAME_STEP); // the arena goes at the end of this frame
    return result;
}

HeadlessMatchResult PlayHeadlessMatch(engine::Engine& engine, std::uint64_t seed, const HeadlessMatchOptions& options)
{
    HeadlessMatchPlay match(engine, seed, options);
    // The body is empty because StepFrame does the work in the condition; it returns false on a
    // result and on a timeout alike, and Finish tells them apart.
    while (match.StepFrame()) {
    }
    return match.Finish();
}

} // namespace autoplay
