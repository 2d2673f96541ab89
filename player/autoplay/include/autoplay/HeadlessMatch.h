// One whole match without a screen: a bare arena with the round engine, a player whose taps come
// from a seeded source, stepped at 60 frames per second of game time until the match is over.
// Used by the game's run command and the benchmarks; the same seed plays the same match.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/common/CommonData.h"

namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace game {
class CombatControl;
} // namespace game

namespace autoplay {

struct HeadlessMatchResult {
    bool playerWon = false;
    int rounds = 0;
    double gameSeconds = 0.0; // from the arena's first frame to the match result
    bool finished = false;    // false when the match hit the time limit without a result
};

struct HeadlessMatchOptions {
    std::string playerCharID = game::CommonData::CharacterSetup::ZEPHONAR_ID;
    // Empty: the bot opponent of the player's character.
    std::string opponentCharID;
    game::CommonData::CombatType combatType = game::CommonData::CombatType::INDOOR;
    // A match lasts at most seven rounds of about eight seconds; this only guards a broken one.
    double maxGameSeconds = 180.0;
};

class MatchObserver;
class SeededMoveTaps;

// One match played a frame at a time, for a host that steps several engines in turn: the
// arena is built and its first frame stepped at once; the match listens to its own engine.
class HeadlessMatchPlay {
public:
    HeadlessMatchPlay(engine::Engine& engine, std::uint64_t seed, const HeadlessMatchOptions& options = {});
    ~HeadlessMatchPlay();
    HeadlessMatchPlay(const HeadlessMatchPlay&) = delete;
    HeadlessMatchPlay& operator=(const HeadlessMatchPlay&) = delete;

    // Steps one frame and taps the move due; false (and no step) once the match is over or hit
    // its time limit.
    bool StepFrame();
    // Destroys the arena (stepping the frame at whose end it goes) and says how the match went.
    HeadlessMatchResult Finish();

private:
    engine::Engine& engine_;
    double maxGameSeconds_;
    std::unique_ptr<SeededMoveTaps> taps_;
    std::unique_ptr<MatchObserver> observer_;
    engine::GameObject* arena_ = nullptr;
    game::CombatControl* control_ = nullptr;
    double startedAt_ = 0.0;
};

// Plays one match in the current scene of `engine`, which must be the current engine. Fighters
// come from ContentManager's roster (a character missing there only loses its presentation).
// The arena is destroyed again before returning.
HeadlessMatchResult PlayHeadlessMatch(engine::Engine& engine, std::uint64_t seed, const HeadlessMatchOptions& options = {});

} // namespace autoplay
