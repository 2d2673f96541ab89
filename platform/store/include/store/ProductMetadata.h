// What the store tells the game about a product in the player's own currency and language.
#pragma once

#include <string>

#include "store/Decimal.h"

namespace store {

struct ProductMetadata {
    std::string localizedPriceString; // "$1.99"
    std::string localizedTitle;
    std::string localizedDescription;
    std::string isoCurrencyCode; // "USD"
    Decimal localizedPrice;      // exact: 1.99 is 1.99
};

} // namespace store
