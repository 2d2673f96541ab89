// Deciding one round of a match.
#include "combat_rules/MatchState.h"

namespace combat_rules {

std::optional<RoundOutcome> MatchState::Decide(Move playerMove, Move opponentMove)
{
    if (Over() || playerMove == opponentMove) return std::nullopt;
    RoundOutcome outcome;
    outcome.playerMove = playerMove;
    outcome.opponentMove = opponentMove;
    // Equal moves have already returned, so a false result means the opponent's move wins: MELEE
    // against SPECIAL costs the player a point.
    outcome.playerWon = Beats(playerMove, opponentMove);
    if (outcome.playerWon)
        --opponentHp;
    else
        --playerHp;
    ++roundsPlayed;
    outcome.round = roundsPlayed;
    outcome.playerHp = playerHp;
    outcome.opponentHp = opponentHp;
    // Read after the decrement, so the blow that takes a side to 0 ends the match.
    outcome.matchOver = Over();
    outcome.playerWonMatch = PlayerWon();
    return outcome;
}

} // namespace combat_rules
