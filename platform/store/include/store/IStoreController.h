// What the game holds once the store has started: its products and purchases.
#pragma once

#include <string_view>

#include "store/ProductCollection.h"

namespace store {

class IStoreController {
public:
    virtual ~IStoreController() = default;

    virtual ProductCollection& products() = 0;
    // Starts a purchase; the outcome arrives later, through ProcessPurchase or OnPurchaseFailed.
    virtual void InitiatePurchase(std::string_view productId) = 0;
    // Finishes a purchase the listener answered Pending; it is not offered again.
    virtual void ConfirmPendingPurchase(Product& product) = 0;
};

} // namespace store
