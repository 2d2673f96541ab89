// How the service names things in the messages a player reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "backend/TitleData.h"

namespace backend {

// A currency's name in a sentence ("coins"), or its code when the title names none.
std::string CurrencyWord(const TitleData& title, std::string_view code);
// An item's display name, or its id when the catalog holds no name for it.
std::string ItemName(const TitleData& title, std::string_view itemId);
// A real-money amount in hundredths as a price: 199 and "USD" give "1.99 USD".
std::string MoneyText(std::int64_t hundredths, std::string_view currency);

} // namespace backend
