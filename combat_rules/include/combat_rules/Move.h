// The three moves of a round and their cycle: melee beats ranged, ranged beats special,
// special beats melee. The values match the game's move enumeration member for member.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace combat_rules {

enum class Move : std::int32_t { MELEE = 0, RANGED = 1, SPECIAL = 2 };

inline constexpr std::array<Move, 3> kAllMoves{Move::MELEE, Move::RANGED, Move::SPECIAL};

// True exactly when `attacker` beats `defender`; equal moves never win.
constexpr bool Beats(Move attacker, Move defender)
{
    return (attacker == Move::MELEE && defender == Move::RANGED) || (attacker == Move::RANGED && defender == Move::SPECIAL)
        || (attacker == Move::SPECIAL && defender == Move::MELEE);
}

// The member name ("MELEE", "RANGED", "SPECIAL"), as logs and requests spell it.
std::string_view MoveName(Move move);
// The move of that exact name; nothing for any other text.
std::optional<Move> MoveFromName(std::string_view name);

} // namespace combat_rules
