/*
 * Turns whole numbers into display text, either as plain digits or as an amount in dollars and
 * cents.
 */
#include "game/components/ui/PriceText.h"

#include <fmt/format.h>

namespace game {

std::string PlainNumberText(std::uint32_t value) { return std::to_string(value); }

std::string RealMoneyPriceText(std::uint32_t cents)
{
    const std::uint32_t dollars = cents / 100;
    const std::uint32_t rest = cents % 100;
    // Below one dollar the whole part is left empty: 5 gives ".05 USD", while 1205 gives "12.05
    // USD".
    return fmt::format("{0}.{1:02} USD", dollars == 0 ? std::string() : std::to_string(dollars), rest);
}

} // namespace game
