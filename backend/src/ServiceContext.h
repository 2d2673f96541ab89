// What every operation of the service shares: its settings, the title, the store keys, the
// database pool, and the small steps most operations take (sign-in check, error building).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ChangeFeed.h"
#include "Crypto.h"
#include "Database.h"
#include "Sessions.h"
#include "backend/Response.h"
#include "backend/ServiceSettings.h"
#include "backend/TitleData.h"

namespace backend {

using Json = nlohmann::ordered_json;

struct ServiceContext {
    ServiceContext(ServiceSettings settings, TitleData title, crypto::PublicKey googleKey, crypto::PublicKey appleKey,
                   db::DatabaseTarget database);

    const ServiceSettings settings;
    const TitleData title;
    const crypto::PublicKey googleKey;
    const crypto::PublicKey appleKey;
    const db::DatabaseTarget databaseTarget;
    // Wakes the calls that wait for a change (long polls); declared before the pool, so it ends
    // after every call that could still use it.
    std::shared_ptr<ChangeFeed> feed;
    db::ConnectionPool pool;
    // The catalog's reply document, the same for every caller of this title data.
    const std::string catalogResult;

    // The service's time in ms since the epoch: the settings' clock, else the system's.
    std::int64_t Now() const;
};

// Who made a call: the session ticket of their sign-in, the title the call is made under (a
// session, and the account it signs in, belong to one title) and, for a call that came over a
// network, the client's address.
struct Caller {
    std::string_view ticket;
    std::string titleId;
    std::string_view address;
};

// A signed-in player's account: its row and its public entity id.
struct Account {
    std::int64_t rowId = 0;
    std::string entityId;
};

// The account a live ticket was issued to under the caller's title; an unknown or expired ticket,
// or one of another title, is refused with its own code. The ticket itself is never stored, only
// its hash.
std::optional<Account> Authenticate(const ServiceContext& ctx, db::Connection& conn, const Caller& caller,
                                    ServiceError& error, sessions::AccountLock lock = sessions::AccountLock::None);

// What an operation for a signed-in caller starts with: a pooled connection, a transaction on
// it, and the account the ticket signs in, checked inside that transaction. A write transaction
// then holds the account's lock (ledger::LockAccount), taken by the check itself. Without an account, `error` says why, and
// the operation answers with it.
struct SignedInTransaction {
    SignedInTransaction(ServiceContext& ctx, const Caller& caller, db::Transaction::Kind kind);

    db::ConnectionPool::Lease conn;
    db::Transaction tx;
    ServiceError error;
    std::optional<Account> account;
};

// The answer to a caller whose ticket signs in no one; nothing for a signed-in caller. The check
// takes a pooled connection of its own and gives it back at once.
std::optional<Response> RefuseUnlessSignedIn(ServiceContext& ctx, const Caller& caller);

ServiceError Error(BackendErrorCode code, std::string message);
std::string Dump(const Json& json);
std::int64_t NowMs();
// Hex of fresh secure random bytes; throws when the system has none to give.
std::string RandomHex(std::size_t bytes);
// A random positive 63-bit row id, for rows whose ids must not all fall at the end of an index.
std::int64_t RandomRowId();

} // namespace backend
