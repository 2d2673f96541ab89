// A paid purchase handed to the listener, and the listener's answer to it.
#pragma once

namespace store {

struct Product;

struct PurchaseEventArgs {
    Product* purchasedProduct = nullptr; // may be null: the listener handles an unknown product
};

enum class PurchaseProcessingResult {
    Complete, // the app has what it needs; the store finishes the transaction
    Pending,  // keep it: the store offers it again until ConfirmPendingPurchase
};

} // namespace store
