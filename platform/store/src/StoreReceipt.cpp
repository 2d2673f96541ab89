// Building and signing receipts in the two stores' shapes.
#include "store/StoreReceipt.h"

#include <array>

#include <nlohmann/json.hpp>
#include <openssl/rand.h>

#include "store/AccountBinding.h"
#include "store/Base64.h"

namespace store {
namespace {

using Json = nlohmann::ordered_json; // key order as the stores write it

// Builds signed purchase receipts in a Google Play or an App Store shape. IssueStoreReceipt checks
// the account id and picks the builder, which fills in missing ids from random bytes, writes the
// purchase as JSON, has SignedDocument sign that text, and wraps the result in the unified
// receipt. A random source or signer that fails gives nullopt, so no partly filled receipt comes
// out.
std::optional<std::string> RandomDigits(std::size_t count)
{
    std::string digits;
    // Rejected bytes can leave a batch short, so drawing goes on until the count is met.
    while (digits.size() < count) {
        std::array<unsigned char, 32> bytes{};
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return std::nullopt;
        // The 250 accepted values are 25 full rounds of ten, so each digit is equally likely: 237
        // gives 7, while 252 is dropped.
        for (unsigned char b : bytes)
            if (b < 250 && digits.size() < count) digits += static_cast<char>('0' + b % 10); // 250: no bias
    }
    return digits;
}

// Turns 24 random bytes into 48 lowercase hex characters, high half first: byte 0xA7 becomes "a7".
std::optional<std::string> RandomToken()
{
    std::array<unsigned char, 24> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return std::nullopt;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        token += kHex[b >> 4];
        token += kHex[b & 15];
    }
    return token;
}

// The purchase text beside its signature, under the key the store files the text by: the
// document each store hands back for one purchase.
std::optional<std::string> SignedDocument(const char* textKey, const std::string& purchaseText, const ReceiptSigner& signer)
{
    auto signature = signer.SignBase64(purchaseText);
    if (!signature) return std::nullopt;
    Json document;
    // The signed text goes in as a JSON string, not as a nested object, so a reader gets back
    // exactly the bytes the signature covers.
    document[textKey] = purchaseText;
    document["signature"] = *signature;
    return document.dump();
}

// The unified receipt JSON around a store's payload.
std::string UnifiedReceipt(AppStore store, const std::string& transactionId, const std::string& payload)
{
    Json unified;
    unified["Store"] = AppStoreName(store);
    unified["TransactionID"] = transactionId;
    unified["Payload"] = payload;
    return unified.dump();
}

std::optional<StoreReceipt> GooglePlayReceipt(const ReceiptFacts& facts, const ReceiptSigner& signer)
{
    // 17 digits fill the groups of 4, 4, 4 and 5 in a generated order id.
    auto digits = RandomDigits(17);
    auto token = facts.purchaseToken.empty() ? RandomToken() : std::optional<std::string>(facts.purchaseToken);
    if (!digits || !token) return std::nullopt;
    const std::string orderId = !facts.transactionId.empty()
        ? facts.transactionId
        : "GPA." + digits->substr(0, 4) + "-" + digits->substr(4, 4) + "-" + digits->substr(8, 4) + "-" + digits->substr(12, 5);

    Json purchase;
    purchase["orderId"] = orderId;
    purchase["packageName"] = facts.packageName;
    purchase["productId"] = facts.storeSpecificId;
    purchase["purchaseTime"] = facts.purchaseTimeMs;
    purchase["purchaseState"] = facts.pending ? 2 : 0;
    purchase["purchaseToken"] = *token;
    if (!facts.obfuscatedAccountId.empty()) purchase["obfuscatedAccountId"] = facts.obfuscatedAccountId;
    auto payload = SignedDocument("json", purchase.dump(), signer);
    if (!payload) return std::nullopt;
    return StoreReceipt{orderId, UnifiedReceipt(AppStore::GooglePlay, orderId, *payload), *token};
}

std::optional<StoreReceipt> AppStoreReceipt(const ReceiptFacts& facts, const ReceiptSigner& signer)
{
    auto digits = RandomDigits(14);
    if (!digits) return std::nullopt;
    // A generated id is "2" and 14 digits, 15 characters in all.
    const std::string transactionId = facts.transactionId.empty() ? "2" + *digits : facts.transactionId;

    Json purchase;
    purchase["transaction_id"] = transactionId;
    purchase["product_id"] = facts.storeSpecificId;
    purchase["bundle_id"] = facts.packageName;
    purchase["purchase_date_ms"] = facts.purchaseTimeMs;
    purchase["quantity"] = 1;
    // Dereferenced without a test: this relies on IssueStoreReceipt having already refused a
    // malformed account id.
    if (!facts.obfuscatedAccountId.empty()) purchase["app_account_token"] = *AppAccountToken(facts.obfuscatedAccountId);
    auto document = SignedDocument("receipt", purchase.dump(), signer);
    if (!document) return std::nullopt;
    // Here the signed document is Base64 encoded, unlike the Google Play payload, and the purchase
    // token stays empty.
    return StoreReceipt{transactionId, UnifiedReceipt(AppStore::AppleAppStore, transactionId, Base64Encode(*document)), {}};
}

} // namespace

std::optional<StoreReceipt> IssueStoreReceipt(const ReceiptFacts& facts, const ReceiptSigner& signer)
{
    // An empty account id is allowed and simply leaves the field out; one that is present must be
    // well formed.
    if (!facts.obfuscatedAccountId.empty() && !IsObfuscatedAccountId(facts.obfuscatedAccountId)) return std::nullopt;
    try {
        return facts.appStore == AppStore::GooglePlay ? GooglePlayReceipt(facts, signer) : AppStoreReceipt(facts, signer);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt; // text that is not UTF-8 cannot go into a receipt
    }
}

} // namespace store
