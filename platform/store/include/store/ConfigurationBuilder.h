// The products the game asks the store for, with the store module they are sold through.
#pragma once

#include <string>
#include <vector>

#include "store/AppStore.h"
#include "store/ProductDefinition.h"

namespace store {

class ConfigurationBuilder final {
public:
    static ConfigurationBuilder Instance(const StandardPurchasingModule& module);

    // A second product with an id already added is ignored: the first registration holds.
    ConfigurationBuilder& AddProduct(std::string id, ProductType type);
    ConfigurationBuilder& AddProduct(std::string id, ProductType type, std::string storeSpecificId);

    AppStore appStore() const { return appStore_; }
    const std::vector<ProductDefinition>& products() const { return products_; }

private:
    explicit ConfigurationBuilder(AppStore store)
        : appStore_(store)
    {
    }

    AppStore appStore_;
    std::vector<ProductDefinition> products_;
};

} // namespace store
