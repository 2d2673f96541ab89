// Who wins a prototype round for a pair of moves: melee beats quickshot, quickshot beats
// ranged, ranged beats melee; any other pair, values outside 1 to 3 included, is a draw.
#pragma once

namespace prototype {

enum class RoundWinner { None, Player, Computer };

struct RoundOutcome {
    RoundWinner winner = RoundWinner::None;
    int animation = 0;           // the winner's attack animation; 0 on a draw
    const char* message = "";    // the log line of the round
};

RoundOutcome ResolveRound(int _player, int _computer);

} // namespace prototype
