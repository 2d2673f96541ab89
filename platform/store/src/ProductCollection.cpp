// Product lookup.
#include "store/ProductCollection.h"

namespace store {

// Owns the products and finds them by the app's id or the store's, by linear search. The first
// match is returned, or null.
Product* ProductCollection::WithID(std::string_view id) const
{
    for (const auto& p : products_)
        if (p->definition.id == id) return p.get();
    return nullptr;
}

Product* ProductCollection::WithStoreSpecificID(std::string_view storeSpecificId) const
{
    for (const auto& p : products_)
        if (p->definition.storeSpecificId == storeSpecificId) return p.get();
    return nullptr;
}

std::vector<Product*> ProductCollection::all() const
{
    std::vector<Product*> out;
    out.reserve(products_.size());
    for (const auto& p : products_) out.push_back(p.get());
    return out;
}

Product& ProductCollection::Add(Product product)
{
    // Each product has its own heap allocation, so pointers and references handed out earlier
    // survive the vector's growth.
    products_.push_back(std::make_unique<Product>(std::move(product)));
    return *products_.back();
}

} // namespace store
