// How a round against the bot is decided: the bot's move is one of the two the player did not
// pick, so a round is never drawn, and the loser of the round loses one hit point.
#pragma once

#include <array>

#include "combat_rules/Move.h"

namespace combat_rules {

// Hit points each fighter starts a match with.
inline constexpr int TOTAL_HP = 4;

// The two moves other than `playerMove`, in the cycle's order (melee, ranged, special).
std::array<Move, 2> OtherMoves(Move playerMove);

// The bot's move for a draw `pick` in [0, 2) of the caller's random source: the pick-th of the
// two other moves. Whoever draws keeps the source: the game its engine's, the backend its own.
Move BotMove(Move playerMove, int pick);

} // namespace combat_rules
