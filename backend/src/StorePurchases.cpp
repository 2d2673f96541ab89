// Store purchase records and the take-back of a refunded one.
#include "StorePurchases.h"

#include <algorithm>
#include <vector>

#include "Ledger.h"

namespace backend {

namespace {

// What a lookup of a purchase selects (a literal, so that each statement keeps one text the
// connection's statement cache knows it by), and how its row is read.
#define ZEPHON_PURCHASE_COLUMNS "SELECT id, account_id, store, transaction_id, product_id, state FROM store_purchases "
// Keeps each store purchase as one row with its current state, plus a history row for each state
// it enters. A receipt is matched to its purchase by FindStorePurchase, recorded by
// RecordStorePurchase and moved on by ChangePurchaseState; TakeBackStorePurchase reads the grant
// back from the ledger and reverses it. Closures of transactions that have no purchase row are
// kept in a table of their own, which UnseenClosedState consults. Nothing here opens a
// transaction, so the caller's must hold these writes together.
StorePurchase ReadPurchase(const db::Query& q)
{
    return StorePurchase{q.Int("id"), q.Int("account_id"), q.Text("store"), q.Text("transaction_id"), q.Text("product_id"),
                         q.Text("state")};
}

} // namespace

// Pending, purchased and consumed are the open states. TakeBackStorePurchase relies on this test
// to make a repeated refund harmless.
bool IsClosedPurchaseState(std::string_view state)
{
    return state == purchase_state::kCancelled || state == purchase_state::kRefunded || state == purchase_state::kVoided;
}

// The transaction id is tried first, then the later order ids, then the token, and the first match
// wins. A purchase found by a later order id still carries the transaction id it was recorded
// under.
std::optional<StorePurchase> FindStorePurchase(db::Connection& conn, std::string_view store, std::string_view transactionId,
                                               std::string_view token)
{
    // Two exact lookups rather than one with OR: each reads the unique key it would insert, so
    // PostgreSQL reports two buyers racing for one receipt as a serialization failure, which is retried.
    auto lookUp = [&](const char* sql, std::string_view key) -> std::optional<StorePurchase> {
        auto q = conn.Prepare(sql);
        q.Bind(1, store).Bind(2, key);
        if (!q.Step()) return std::nullopt;
        return ReadPurchase(q);
    };
    if (auto byTransaction = lookUp(ZEPHON_PURCHASE_COLUMNS "WHERE store = ? AND transaction_id = ?", transactionId))
        return byTransaction;
    if (auto byLaterOrderId = lookUp("SELECT p.id, p.account_id, p.store, p.transaction_id, p.product_id, p.state "
                                     "FROM store_purchase_order_ids o JOIN store_purchases p ON p.id = o.purchase_id "
                                     "WHERE o.store = ? AND o.transaction_id = ?",
                                     transactionId))
        return byLaterOrderId;
    // A purchase without a token is stored with NULL there, so an empty token has nothing to
    // match.
    if (token.empty()) return std::nullopt;
    return lookUp(ZEPHON_PURCHASE_COLUMNS "WHERE store = ? AND purchase_token = ?", token);
}

// The account is part of the condition, so another account's purchase gives the same empty answer
// as an id that does not exist.
std::optional<StorePurchase> FindAccountsStorePurchase(db::Connection& conn, std::int64_t accountRowId, std::int64_t purchaseId)
{
    auto q = conn.Prepare(ZEPHON_PURCHASE_COLUMNS "WHERE id = ? AND account_id = ?");
    q.Bind(1, purchaseId).Bind(2, accountRowId);
    if (!q.Step()) return std::nullopt;
    return ReadPurchase(q);
}

// The first state goes into the history as well, so the history starts with the purchase itself.
// purchasedAt is kept as the time of purchase, while at becomes both changed_at and the time of
// the first history row.
std::int64_t RecordStorePurchase(db::Connection& conn, const NewStorePurchase& purchase, std::string_view state,
                                 std::int64_t at, std::string_view source)
{
    std::int64_t id = 0;
    {
        auto q = conn.Prepare("INSERT INTO store_purchases (store, transaction_id, purchase_token, account_id, product_id, "
                              "quantity, price, currency, state, purchased_at, changed_at) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
        q.Bind(1, purchase.store).Bind(2, purchase.transactionId);
        // NULL rather than empty text: a unique key accepts many NULLs, while a second empty token
        // for the same store would collide with the first.
        if (purchase.token.empty())
            q.BindNull(3);
        else
            q.Bind(3, purchase.token);
        q.Bind(4, purchase.accountRowId).Bind(5, purchase.productId).Bind(6, purchase.quantity).Bind(7, purchase.price);
        q.Bind(8, purchase.currency).Bind(9, state).Bind(10, purchase.purchasedAt).Bind(11, at);
        if (q.Step()) id = q.Int("id");
    }
    conn.Prepare("INSERT INTO store_purchase_changes (purchase_id, state, at, source) VALUES (?, ?, ?, ?)")
        .Bind(1, id)
        .Bind(2, state)
        .Bind(3, at)
        .Bind(4, source)
        .Run();
    return id;
}

// An id already noted for this store stays with the purchase it was first noted for, because the
// conflict is ignored rather than updated.
void AddOrderId(db::Connection& conn, const StorePurchase& purchase, std::string_view transactionId)
{
    if (transactionId == purchase.transactionId) return;
    conn.Prepare("INSERT INTO store_purchase_order_ids (store, transaction_id, purchase_id) VALUES (?, ?, ?) "
                 "ON CONFLICT (store, transaction_id) DO NOTHING")
        .Bind(1, purchase.store)
        .Bind(2, transactionId)
        .Bind(3, purchase.id)
        .Run();
}

// The old state is not looked at, so a caller must itself make sure that the purchase may still
// move. A StorePurchase read earlier keeps its old state text after this call.
void ChangePurchaseState(db::Connection& conn, std::int64_t purchaseId, std::string_view state, std::int64_t at,
                         std::string_view source)
{
    conn.Prepare("UPDATE store_purchases SET state = ?, changed_at = ? WHERE id = ?").Bind(1, state).Bind(2, at).Bind(3, purchaseId).Run();
    conn.Prepare("INSERT INTO store_purchase_changes (purchase_id, state, at, source) VALUES (?, ?, ?, ?)")
        .Bind(1, purchaseId)
        .Bind(2, state)
        .Bind(3, at)
        .Bind(4, source)
        .Run();
}

// The first closure noted for a store and transaction id stands; a later one with another state
// does not replace it.
void RecordUnseenClosedTransaction(db::Connection& conn, std::string_view store, std::string_view transactionId,
                                   std::string_view token, std::string_view state, std::int64_t at)
{
    auto q = conn.Prepare("INSERT INTO voided_store_transactions (store, transaction_id, purchase_token, state, voided_at) "
                          "VALUES (?, ?, ?, ?, ?) ON CONFLICT (store, transaction_id) DO NOTHING");
    q.Bind(1, store).Bind(2, transactionId);
    if (token.empty())
        q.BindNull(3);
    else
        q.Bind(3, token);
    q.Bind(4, state).Bind(5, at).Run();
}

std::optional<std::string> UnseenClosedState(db::Connection& conn, std::string_view store, std::string_view transactionId,
                                             std::string_view token)
{
    {
        auto q = conn.Prepare("SELECT state FROM voided_store_transactions WHERE store = ? AND transaction_id = ?");
        q.Bind(1, store).Bind(2, transactionId);
        if (q.Step()) return q.Text("state");
    }
    // The token is the second way in, for a closure that was noted under a different transaction
    // id.
    if (token.empty()) return std::nullopt;
    auto q = conn.Prepare("SELECT state FROM voided_store_transactions WHERE store = ? AND purchase_token = ?");
    q.Bind(1, store).Bind(2, token);
    if (q.Step()) return q.Text("state");
    return std::nullopt;
}

namespace {

// One gain of a purchase, as its ledger row tells it. For an item, code is the item's id, and the
// part of reference after the last slash is the instance that was given.
struct GrantRow {
    std::string kind;
    std::string code;
    std::int64_t amount = 0;
    std::string reference;
};

// The reason and the positive amount pick out what the purchase gave. Refund rows name the same
// purchase but carry another reason, so they are not mistaken for part of the grant.
std::vector<GrantRow> GrantOf(db::Connection& conn, std::int64_t purchaseId)
{
    std::vector<GrantRow> rows;
    auto q = conn.Prepare("SELECT kind, code, amount, reference FROM ledger "
                          "WHERE store_purchase_id = ? AND reason = ? AND amount > 0 ORDER BY id");
    q.Bind(1, purchaseId).Bind(2, ledger::reason::kStorePurchase);
    while (q.Step()) rows.push_back({q.Text("kind"), q.Text("code"), q.Int("amount"), q.Text("reference")});
    return rows;
}

} // namespace

// The decision rests on purchase.state as the caller read it, so that read belongs in the same
// transaction as this call. Otherwise two refunds could both see an open purchase and take the
// grant back twice.
Json TakeBackStorePurchase(db::Connection& conn, const StorePurchase& purchase, std::string_view state, std::int64_t at,
                           std::string_view source)
{
    Json done;
    done["TransactionId"] = purchase.transactionId;
    done["ProductId"] = purchase.productId;
    // The answer gives the state the purchase was closed in before, not the one now asked for, and
    // has no Currencies or Items.
    if (IsClosedPurchaseState(purchase.state)) {
        done["State"] = purchase.state;
        done["AlreadyClosed"] = true;
        return done;
    }
    done["AlreadyClosed"] = false;
    if (purchase.state == purchase_state::kPending) {
        // Never paid, so never granted: there is nothing to take back.
        ChangePurchaseState(conn, purchase.id, purchase_state::kCancelled, at, source);
        done["State"] = purchase_state::kCancelled;
        return done;
    }
    // Each balance, debt and item change below shares this entry, so the ledger ties them all to
    // the purchase.
    const ledger::Entry entry{ledger::reason::kRefund, std::string(state) + " " + purchase.store + ":" + purchase.transactionId, {}, at,
                              purchase.id};
    // Filled apart: a reference into an ordered object is lost when a key is added beside it.
    Json currencies = Json::array();
    Json items = Json::array();
    for (const GrantRow& row : GrantOf(conn, purchase.id)) {
        if (row.kind == "currency") {
            // Of 500 granted with 120 left, 120 are taken and 380 become debt. The balance is read
            // afresh for each row, so two rows of 100 in one currency against a balance of 150
            // take 100, then 50, and leave 50 owed.
            const std::int64_t taken = std::min(row.amount, ledger::Balance(conn, purchase.accountRowId, row.code));
            if (taken > 0) ledger::ChangeBalance(conn, purchase.accountRowId, row.code, -taken, entry);
            const std::int64_t owed = row.amount - taken;
            if (owed > 0) ledger::ChangeDebt(conn, purchase.accountRowId, row.code, owed, entry);
            currencies.push_back({{"Code", row.code}, {"Granted", row.amount}, {"TakenBack", taken}, {"Owed", owed}});
        } else if (row.kind == "item") {
            // A reference ending in "/abc" names the instance abc. Without a slash the instance is
            // empty, RemoveItem is not called, and the item is reported as not revoked.
            const auto slash = row.reference.rfind('/');
            const std::string instance = slash == std::string::npos ? std::string() : row.reference.substr(slash + 1);
            const bool revoked = !instance.empty() && ledger::RemoveItem(conn, purchase.accountRowId, instance, entry);
            items.push_back({{"ItemId", row.code}, {"ItemInstanceId", instance}, {"Revoked", revoked}});
        }
    }
    ChangePurchaseState(conn, purchase.id, state, at, source);
    done["State"] = state;
    done["Currencies"] = std::move(currencies);
    done["Items"] = std::move(items);
    return done;
}

} // namespace backend

#undef ZEPHON_PURCHASE_COLUMNS
