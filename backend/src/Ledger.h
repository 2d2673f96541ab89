// The wallet ledger: every change of a balance or of the items a player holds is a row, written
// in the same transaction as the change, with what it leaves behind. A balance is always the sum
// of its rows, and an item's count the sum of its own, so "where did my gems go?" has an answer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Database.h"

namespace backend::ledger {

// Why a row was written.
namespace reason {
inline constexpr std::string_view kSignUp = "sign_up";
inline constexpr std::string_view kVirtualPurchase = "virtual_purchase";
inline constexpr std::string_view kStorePurchase = "store_purchase";
inline constexpr std::string_view kRefund = "refund";
inline constexpr std::string_view kOperator = "operator";
inline constexpr std::string_view kAccountDeleted = "account_deleted";
// Currency a grant handed over and at once took back to pay what the player owed.
inline constexpr std::string_view kDebtPayment = "debt_payment";
// What a refereed match paid its player.
inline constexpr std::string_view kMatchReward = "match_reward";
// A voided match's reward, taken back.
inline constexpr std::string_view kMatchVoid = "match_void";
} // namespace reason

struct Entry {
    std::string_view reason;
    // What caused it: an item and its instance, a receipt's transaction, an operator's action.
    std::string reference;
    // The client's key for the request, when it sent one.
    std::string idempotencyKey;
    std::int64_t at = 0;
    // The store purchase that caused it, when one did (its row id); 0 for none.
    std::int64_t storePurchaseId = 0;
};

// Locks the accounts' rows, in the order of their row ids, before their money changes: every
// transaction that moves an account's money takes this lock first, and one that moves several
// accounts' money takes them all in that order, so two of them never wait on each other's
// balance rows in opposite orders (a deadlock, which PostgreSQL takes a second to notice). On
// SQLite a write transaction already holds the only write lock, and this does nothing.
void LockAccounts(db::Connection& conn, std::vector<std::int64_t> accountRowIds);
inline void LockAccount(db::Connection& conn, std::int64_t accountRowId) { LockAccounts(conn, {accountRowId}); }
// The lock LockAccounts takes, as the clause ending a statement that reads an accounts row, so a
// statement that finds the one account of a call (the session check) can take it on the way.
inline constexpr std::string_view kAccountLockClause = " FOR NO KEY UPDATE";
// Whether the engine has row locks to take (PostgreSQL; SQLite's writer holds the only lock).
bool AccountLocksAreRowLocks(const db::Connection& conn);

// Adds delta (negative to take) to the account's balance of a currency and writes its row,
// without waiting for the database's answer (see db::Statement::Run). A balance that would
// leave 0..cap, or a taking from no balance, fails with the database's constraint error, so the
// caller's transaction ends with nothing changed.
void AddToBalance(db::Connection& conn, std::int64_t accountRowId, std::string_view currency, std::int64_t delta,
                  const Entry& entry);

// AddToBalance, then the balance after.
std::int64_t ChangeBalance(db::Connection& conn, std::int64_t accountRowId, std::string_view currency, std::int64_t delta,
                           const Entry& entry);

// Adds delta (negative to pay off) to what the account owes in a currency, and writes its row
// (kind "debt"); returns the debt after. A debt never falls below zero.
std::int64_t ChangeDebt(db::Connection& conn, std::int64_t accountRowId, std::string_view currency, std::int64_t delta,
                        const Entry& entry);

// Pays what the account owes in a currency out of an amount just granted to it, as far as that
// amount goes: the currency is taken back and the debt lowered, each with its row (reason
// debt_payment, otherwise the grant's entry). Returns what was paid.
std::int64_t PayDebtFromGrant(db::Connection& conn, std::int64_t accountRowId, std::string_view currency, std::int64_t granted,
                              const Entry& grant);

// The account's balance of a currency; 0 when it holds none.
std::int64_t Balance(db::Connection& conn, std::int64_t accountRowId, std::string_view currency);

// What the account owes in a currency.
std::int64_t Debt(db::Connection& conn, std::int64_t accountRowId, std::string_view currency);

// Adds one instance of an item to the account and writes its row.
void AddItem(db::Connection& conn, std::int64_t accountRowId, std::string_view itemId, std::string_view instanceId,
             std::string_view catalogVersion, const Entry& entry);

// Takes one instance away and writes its row; false when the account does not hold it.
bool RemoveItem(db::Connection& conn, std::int64_t accountRowId, std::string_view instanceId, const Entry& entry);

} // namespace backend::ledger
