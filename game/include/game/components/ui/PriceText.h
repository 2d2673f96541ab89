// How prices and amounts read on the menu's buttons: plain whole numbers, and real-money
// prices in dollars.
#pragma once

#include <cstdint>
#include <string>

namespace game {

// The digits of the value, no grouping separators: 1500 -> "1500".
std::string PlainNumberText(std::uint32_t value);

// A price in cents as dollars with two decimals and no leading zero below one dollar, computed
// in whole cents (no floating point) with the current locale's decimal separator: 199 ->
// "1.99 USD", 99 -> ".99 USD", 0 -> ".00 USD" where the separator is a point.
std::string RealMoneyPriceText(std::uint32_t cents);

} // namespace game
