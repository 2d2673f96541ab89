// One whole match without a screen: a bare arena with the round engine, a player whose taps come
// from a seeded source, stepped at 60 frames per second of game time until the match is over.
// Used by the game's run command and the benchmarks; the same seed plays the same match.
#pragma once

#include <cstdint>
#include <string>

#include "game/common/CommonData.h"

namespace engine {
class Engine;
} // namespace engine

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

// Plays one match in the current scene of `engine`, which must be the current engine. Fighters
// come from ContentManager's roster (a character missing there only loses its presentation).
// The arena is destroyed again before returning.
HeadlessMatchResult PlayHeadlessMatch(engine::Engine& engine, std::uint64_t seed, const HeadlessMatchOptions& options = {});

} // namespace autoplay
