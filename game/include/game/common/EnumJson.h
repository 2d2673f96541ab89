// The game's enumerations in data assets: written by member name ("RARE"), or by number.
#pragma once

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "game/common/CommonData.h"

namespace game::CommonData {

// The JSON library finds this overload through the enumeration's own namespace; without it,
// enumerations would be read as bare integers.
template <class E>
    requires std::is_enum_v<E>
void from_json(const nlohmann::json& j, E& value)
{
    if (j.is_number_integer()) {
        const auto number = j.get<std::int32_t>();
        // A number counts only if the table names it: 3 is ZEPHON for CharRarity but throws for
        // SkillType, which ends at 2.
        if (EnumName(static_cast<E>(number)).empty()) throw std::invalid_argument("no member with value " + std::to_string(number));
        value = static_cast<E>(number);
        return;
    }
    const auto text = j.get<std::string>();
    const auto parsed = TryParseEnum<E>(text);
    if (!parsed) throw std::invalid_argument("no member named '" + text + "'");
    value = *parsed;
}

template <class E>
    requires std::is_enum_v<E>
void to_json(nlohmann::json& j, const E& value)
{
    // A value outside the table becomes an empty string, which from_json rejects.
    j = std::string(EnumName(value));
}

} // namespace game::CommonData
