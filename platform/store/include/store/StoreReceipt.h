// The receipt a store issues for one paid purchase, in that store's own shape, wrapped in the
// unified receipt JSON {"Store", "TransactionID", "Payload"}.
//
// Google Play: Payload = {"json": <purchase data text>, "signature": <base64>}, the purchase data
// being {"orderId", "packageName", "productId", "purchaseTime" (ms), "purchaseState" (0),
// "purchaseToken", "obfuscatedAccountId" (when bound)}, signed over its exact bytes.
// App Store: Payload = base64 of {"receipt": <purchase text>, "signature": <base64>}, the purchase
// text being {"transaction_id", "product_id", "bundle_id", "purchase_date_ms" (ms), "quantity" (1),
// "app_account_token" (when bound)}.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/AppStore.h"
#include "store/ReceiptSigner.h"

namespace store {

struct StoreReceipt {
    std::string transactionId;
    std::string receipt; // the unified receipt JSON text
    std::string purchaseToken; // Google Play's; empty on the App Store
};

struct ReceiptFacts {
    AppStore appStore = AppStore::GooglePlay;
    std::string packageName;     // package name (Google Play) or bundle id (App Store)
    std::string storeSpecificId; // the product as the store knows it
    std::int64_t purchaseTimeMs = 0;
    // The buyer's account hash (AccountBinding.h); empty for an unbound receipt.
    std::string obfuscatedAccountId;
    // A purchase that was pending keeps its ids when it completes; empty: fresh random ones.
    std::string transactionId;
    std::string purchaseToken;
    // A payment that has not cleared (Google Play's purchaseState 2).
    bool pending = false;
};

// The transaction id (and token) of the facts, or a fresh random transaction id ("GPA.1234-5678-9012-34567" on Google Play, fifteen digits on
// the App Store) and the signed receipt; nullopt when randomness or signing fails, or the account
// hash is not one.
std::optional<StoreReceipt> IssueStoreReceipt(const ReceiptFacts& facts, const ReceiptSigner& signer);

} // namespace store
