// What the game registers for one product: its id, the id the store knows it by, and its kind.
#pragma once

#include <string>

namespace store {

enum class ProductType { Consumable, NonConsumable, Subscription };

struct ProductDefinition {
    std::string id;
    std::string storeSpecificId; // equals id unless the product was registered with its own
    ProductType type = ProductType::Consumable;
};

} // namespace store
