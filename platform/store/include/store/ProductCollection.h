// The products of one started store, in the order they were registered.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "store/Product.h"

namespace store {

class ProductCollection final {
public:
    // Null when no product has that id.
    Product* WithID(std::string_view id) const;
    Product* WithStoreSpecificID(std::string_view storeSpecificId) const;
    std::vector<Product*> all() const;

    // The store fills the collection; addresses stay valid for the collection's life.
    Product& Add(Product product);

private:
    std::vector<std::unique_ptr<Product>> products_;
};

} // namespace store
