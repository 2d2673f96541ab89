// The moves' names and the bot's draw.
#include "combat_rules/RoundRules.h"

#include <cstddef>

namespace combat_rules {

std::string_view MoveName(Move move)
{
    switch (move) {
    case Move::MELEE: return "MELEE";
    case Move::RANGED: return "RANGED";
    case Move::SPECIAL: return "SPECIAL";
    }
    return "MELEE";
}

std::optional<Move> MoveFromName(std::string_view name)
{
    for (Move move : kAllMoves)
        if (MoveName(move) == name) return move;
    return std::nullopt;
}

std::array<Move, 2> OtherMoves(Move playerMove)
{
    std::array<Move, 2> others{};
    std::size_t n = 0;
    // RANGED leaves MELEE, then SPECIAL; the size check stops a value outside the enumeration,
    // which equals no member, from writing a third element.
    for (Move move : kAllMoves)
        if (move != playerMove && n < others.size()) others[n++] = move;
    return others;
}

// Any nonzero pick takes the second move, so an out-of-range draw still indexes inside the pair.
Move BotMove(Move playerMove, int pick) { return OtherMoves(playerMove)[pick == 0 ? 0 : 1]; }

} // namespace combat_rules
