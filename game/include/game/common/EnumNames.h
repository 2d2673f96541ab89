// Enumeration members as text: name to value and value to name, from one table per type.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace game {

// Each enumeration declares its table by specialising this with a static `entries` array.
template <class E>
struct EnumTable;

template <class E>
std::string_view EnumName(E value)
{
    for (const auto& [name, v] : EnumTable<E>::entries)
        if (v == value) return name;
    return {};
}

// Exact, case-sensitive match of a member name.
template <class E>
std::optional<E> TryParseEnum(std::string_view text)
{
    for (const auto& [name, v] : EnumTable<E>::entries)
        if (name == text) return v;
    return std::nullopt;
}

} // namespace game
