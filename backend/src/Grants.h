// Grants of catalog items to a player, shared by every kind of purchase: the rules of what a
// player may hold (a character once, a balance up to the wallet's cap) are kept here.
#pragma once

#include <cstdint>
#include <optional>

#include "Ledger.h"
#include "ServiceContext.h"

namespace backend {

// The most one balance holds.
inline constexpr std::int64_t kWalletCap = 2147483647;


// True for items a player owns at most once (characters).
bool IsOwnedOnce(const CatalogItem& item);

// The refusal when the player may not be granted the item now: an owned-once item already owned.
std::optional<ServiceError> RefuseIfOwned(const ServiceContext& ctx, db::Connection& conn, const Account& account,
                                          const CatalogItem& item);

// Adds amount of a currency to the account's balance with its ledger row, then pays what the
// account owes in that currency from it first (its debt_payment rows); part of the caller's
// transaction. The balance must have room for amount.
void GrantCurrency(db::Connection& conn, const Account& account, std::string_view currency, std::int64_t amount,
                   const ledger::Entry& entry);

// Adds one instance of the item and its bundled currencies, with their ledger rows (entry gives
// the reason and the request's key; the reference names the instance); part of the caller's
// transaction. Nullopt with the refusal (and the transaction to be dropped) when the player
// already owns it and may own it once, or a balance would pass the cap.
std::optional<Json> GrantItem(const ServiceContext& ctx, db::Connection& conn, const Account& account,
                              const CatalogItem& item, std::int64_t now, const ledger::Entry& entry,
                              ServiceError& refusal);

} // namespace backend
