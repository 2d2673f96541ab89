#include "game/components/ui/PriceText.h"

#include <locale>

#include <fmt/format.h>

namespace game {

std::string PlainNumberText(std::uint32_t value) { return std::to_string(value); }

std::string RealMoneyPriceText(std::uint32_t cents)
{
    const std::uint32_t dollars = cents / 100;
    const std::uint32_t rest = cents % 100;
    // The player's own decimal separator, as every other price text on the phone shows it.
    const char point = std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
    return fmt::format("{0}{1}{2:02} USD", dollars == 0 ? std::string() : std::to_string(dollars), point, rest);
}

} // namespace game
