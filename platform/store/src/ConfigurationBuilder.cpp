// Product registration.
#include "store/ConfigurationBuilder.h"

#include <algorithm>

namespace store {

// Collects the products an app registers for one store. The first registration of an id wins and a
// later one is ignored without an error.
ConfigurationBuilder ConfigurationBuilder::Instance(const StandardPurchasingModule& module) { return ConfigurationBuilder(module.appStore()); }

ConfigurationBuilder& ConfigurationBuilder::AddProduct(std::string id, ProductType type)
{
    // Copied first, because id is moved away in the call below.
    std::string storeSpecificId = id;
    return AddProduct(std::move(id), type, std::move(storeSpecificId));
}

ConfigurationBuilder& ConfigurationBuilder::AddProduct(std::string id, ProductType type, std::string storeSpecificId)
{
    const bool known = std::any_of(products_.begin(), products_.end(), [&](const ProductDefinition& p) { return p.id == id; });
    if (!known) {
        // Has to come before the push_back, which moves id.
        if (storeSpecificId.empty()) storeSpecificId = id;
        products_.push_back({std::move(id), std::move(storeSpecificId), type});
    }
    return *this;
}

} // namespace store
