// Names in player messages.
#include "Wording.h"

#include <cctype>

namespace backend {

// Lowercases the name byte by byte, so "Coins" becomes "coins". The cast to unsigned char is
// needed because tolower is undefined for negative char values. A code used as fallback keeps its
// case.
std::string CurrencyWord(const TitleData& title, std::string_view code)
{
    const VirtualCurrency* currency = title.FindCurrency(code);
    if (!currency || currency->name.empty()) return std::string(code);
    std::string word = currency->name;
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

std::string ItemName(const TitleData& title, std::string_view itemId)
{
    const CatalogItem* item = title.FindItem(itemId);
    return item && !item->displayName.empty() ? item->displayName : std::string(itemId);
}

// Negating as unsigned keeps the lowest 64-bit value from overflowing. For -5 the magnitude is 5,
// the whole part 0 and the cents get a leading zero, giving "-0.05". An empty currency adds no
// trailing space.
std::string MoneyText(std::int64_t hundredths, std::string_view currency)
{
    const bool negative = hundredths < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(hundredths) : static_cast<std::uint64_t>(hundredths);
    const std::uint64_t cents = magnitude % 100;
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + (cents < 10 ? "0" : "") + std::to_string(cents);
    if (!currency.empty()) text += " " + std::string(currency);
    return text;
}

} // namespace backend
