// The prototype arena's own numbers: characters, moves and the fighters' animation values.
// The arena shares nothing with the game, so it keeps them here rather than in its constants.
#pragma once

namespace prototype {

// Character values, also the index of every per-character sprite array.
inline constexpr int CHAR_ZEPHONAR = 0;
inline constexpr int CHAR_GROMMEK = 1;

// Moves; an attack's animation value is its move's value.
inline constexpr int MOVE_MELEE = 1;
inline constexpr int MOVE_QUICKSHOT = 2;
inline constexpr int MOVE_RANGED = 3;

// Values of the fighters' "Animation" parameter.
inline constexpr int ANIM_IDLE = 0;
inline constexpr int ANIM_HIT = 4;
inline constexpr int ANIM_KNOCKED_OUT = 5;
inline constexpr int ANIM_VICTORY = 6;

} // namespace prototype
