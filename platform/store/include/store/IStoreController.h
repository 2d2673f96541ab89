// What the game holds once the store has started: its products and purchases.
#pragma once

#include <string_view>

#include "store/ProductCollection.h"

namespace store {

class IStoreController {
public:
    virtual ~IStoreController() = default;

    virtual ProductCollection& products() = 0;
    // Starts a purchase bound to its buyer: obfuscatedAccountId is the hash of the game's account
    // id (AccountBinding.h), signed into the receipt; empty leaves the receipt unbound. The
    // outcome arrives later, through ProcessPurchase or OnPurchaseFailed.
    virtual void InitiatePurchase(std::string_view productId, std::string_view obfuscatedAccountId) = 0;
    void InitiatePurchase(std::string_view productId) { InitiatePurchase(productId, {}); }
    // Finishes a purchase the listener answered Pending; it is not offered again.
    virtual void ConfirmPendingPurchase(Product& product) = 0;
};

} // namespace store
