// The round table of the prototype arena.
#include "prototype/RoundOutcome.h"

#include <array>

#include "prototype/PrototypeValues.h"

namespace prototype {
namespace {
// Looks up a pair of moves in a fixed table whose rows hold the winner, the winning move's
// animation and the log line.
struct Row {
    int player;
    int computer;
    RoundOutcome outcome;
};

// Three moves give 3 x 2 = 6 ordered pairs of different moves, one row each. Melee against
// quickshot (1, 2) is the player's win with animation 1; the reverse (2, 1) is the computer's,
// also with animation 1.
constexpr std::array<Row, 6> ROUND_TABLE{{
    {MOVE_MELEE, MOVE_QUICKSHOT, {RoundWinner::Player, MOVE_MELEE, "<color=green>Player 1 MELEE - WIN</color>"}},
    {MOVE_QUICKSHOT, MOVE_RANGED, {RoundWinner::Player, MOVE_QUICKSHOT, "<color=green>Player 1 SPECIAL 1 - WIN</color>"}},
    {MOVE_RANGED, MOVE_MELEE, {RoundWinner::Player, MOVE_RANGED, "<color=green>Player 1 SPECIAL 2 - WIN</color>"}},
    {MOVE_QUICKSHOT, MOVE_MELEE, {RoundWinner::Computer, MOVE_MELEE, "<color=red>Player 2 MELEE - WIN</color>"}},
    {MOVE_RANGED, MOVE_QUICKSHOT, {RoundWinner::Computer, MOVE_QUICKSHOT, "<color=red>Player 2 SPECIAL 1 - WIN</color>"}},
    {MOVE_MELEE, MOVE_RANGED, {RoundWinner::Computer, MOVE_RANGED, "<color=red>Player 2 SPECIAL 2 - WIN</color>"}},
}};

constexpr RoundOutcome DRAW{RoundWinner::None, 0, "<color=white>DRAW</color>"};
} // namespace

RoundOutcome ResolveRound(int _player, int _computer)
{
    for (const Row& row : ROUND_TABLE)
        if (row.player == _player && row.computer == _computer) return row.outcome;
    // Equal moves and unknown values match no row.
    return DRAW;
}

} // namespace prototype
