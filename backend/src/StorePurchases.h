// Store purchases as the stores see them: a purchase is recorded when the backend first hears of
// it, pending or paid, and then moves through its states (pending → purchased → consumed, or
// cancelled, refunded, voided), each change kept with its time and what reported it. The ledger
// rows of its grant name the purchase, so a refund knows what to take back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ServiceContext.h"

namespace backend {

namespace purchase_state {
inline constexpr std::string_view kPending = "pending";
inline constexpr std::string_view kPurchased = "purchased";
inline constexpr std::string_view kConsumed = "consumed";
inline constexpr std::string_view kCancelled = "cancelled";
inline constexpr std::string_view kRefunded = "refunded";
inline constexpr std::string_view kVoided = "voided";
} // namespace purchase_state

// True for the states a purchase never leaves.
bool IsClosedPurchaseState(std::string_view state);

struct StorePurchase {
    std::int64_t id = 0;
    std::int64_t accountRowId = 0;
    std::string store;
    std::string transactionId;
    std::string productId;
    std::string state;
};

// The purchase of this store with this transaction id (the one it was recorded under or a later
// one, see AddOrderId), or (when token is not empty) this purchase token.
std::optional<StorePurchase> FindStorePurchase(db::Connection& conn, std::string_view store, std::string_view transactionId,
                                               std::string_view token);

// The purchase with this row id, if it belongs to this account.
std::optional<StorePurchase> FindAccountsStorePurchase(db::Connection& conn, std::int64_t accountRowId, std::int64_t purchaseId);

// What the backend first learns of a purchase.
struct NewStorePurchase {
    std::string_view store;
    std::string_view transactionId;
    std::string_view token; // empty: the store has none (App Store)
    std::int64_t accountRowId = 0;
    std::string_view productId;
    std::int64_t quantity = 1;
    std::int64_t price = 0;
    std::string_view currency;
    std::int64_t purchasedAt = 0;
};

// Records the purchase in its first state; returns its row id.
std::int64_t RecordStorePurchase(db::Connection& conn, const NewStorePurchase& purchase, std::string_view state,
                                 std::int64_t at, std::string_view source);

// Remembers another order id the store gave the purchase (a pending payment that cleared under a
// new one), so that a refund naming only it finds the purchase. The first id and repeats change nothing.
void AddOrderId(db::Connection& conn, const StorePurchase& purchase, std::string_view transactionId);

// Moves a purchase to a new state and keeps the change.
void ChangePurchaseState(db::Connection& conn, std::int64_t purchaseId, std::string_view state, std::int64_t at,
                         std::string_view source);

// Remembers a transaction the store closed (refunded, voided, cancelled) before its receipt
// reached this backend; repeats change nothing.
void RecordUnseenClosedTransaction(db::Connection& conn, std::string_view store, std::string_view transactionId,
                                   std::string_view token, std::string_view state, std::int64_t at);

// The state a store closed this unseen transaction in (by id, or token when not empty); nullopt when it did not.
std::optional<std::string> UnseenClosedState(db::Connection& conn, std::string_view store, std::string_view transactionId,
                                             std::string_view token);

// Closes a purchase the store took back (state refunded or voided; a pending one is cancelled) and
// takes back what its grant gave, as the README's refund policy says: each currency down to zero
// and the rest owed, each item instance revoked if the player still holds it. Part of the
// caller's transaction. A purchase already closed is left as it is. Returns what was done.
Json TakeBackStorePurchase(db::Connection& conn, const StorePurchase& purchase, std::string_view state, std::int64_t at,
                           std::string_view source);

} // namespace backend
