// A match between two sides as plain data: both hit points, the rounds decided so far, and
// whether it is over. The first side to reach zero hit points loses; a match against the bot
// lasts from 4 to 7 rounds.
#pragma once

#include <optional>

#include "combat_rules/Move.h"
#include "combat_rules/RoundRules.h"

namespace combat_rules {

// One decided round, as both sides and their hit points stand after it.
struct RoundOutcome {
    int round = 0; // 1 for the first round of the match
    Move playerMove = Move::MELEE;
    Move opponentMove = Move::MELEE;
    bool playerWon = false;
    int playerHp = 0;
    int opponentHp = 0;
    bool matchOver = false;
    // Meaningful once matchOver is true.
    bool playerWonMatch = false;
};

struct MatchState {
    int playerHp = TOTAL_HP;
    int opponentHp = TOTAL_HP;
    int roundsPlayed = 0;

    bool Over() const { return playerHp <= 0 || opponentHp <= 0; }
    // The round the match waits for next (1 for the first).
    int NextRound() const { return roundsPlayed + 1; }
    // True once over and the opponent is the one without hit points.
    bool PlayerWon() const { return Over() && opponentHp <= 0 && playerHp > 0; }

    // Decides the next round with both moves: the loser loses one hit point. Nothing (and no
    // change) once the match is over, or for equal moves, which decide no round.
    std::optional<RoundOutcome> Decide(Move playerMove, Move opponentMove);
};

} // namespace combat_rules
