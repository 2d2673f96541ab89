// Whom the bot fields against a player's character: the hero fights the monster, and every other
// character fights the hero. The game picks its practice opponent by it, the backend a rewarded
// match's.
#pragma once

#include <string_view>

namespace combat_rules {

inline constexpr std::string_view HERO_ID = "ZEPHONAR";
inline constexpr std::string_view HERO_OPPONENT_ID = "GROMMEK";

constexpr std::string_view BotOpponentOf(std::string_view characterId)
{
    return characterId == HERO_ID ? HERO_OPPONENT_ID : HERO_ID;
}

} // namespace combat_rules
