// Session tickets: random, given to the client once, stored only as their hash, honoured for the
// session lifetime after the sign-in that issued them, and only the newest few per account.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Database.h"
#include "backend/ServiceSettings.h"

namespace backend::sessions {

// Issues a new ticket for the account inside the caller's write transaction. The account's
// expired tickets go, and of the others only the newest sessionsPerAccount - 1 stay beside it;
// an account made in this same transaction has none to look at.
enum class Account { Existing, New };
std::string Issue(db::Connection& conn, std::int64_t accountRowId, std::int64_t nowMs, const ServiceSettings& settings,
                  Account account = Account::Existing);

struct Check {
    enum class Outcome { Valid, Unknown, Expired };
    Outcome outcome = Outcome::Unknown;
    std::int64_t accountRowId = 0;
    std::string entityId;
};

// Whether the check also takes the account's lock (ledger::LockAccount), for a write that may
// move its money: then the lock costs no round trip of its own.
enum class AccountLock { None, Take };

// What the service knows of a ticket at nowMs, for a call under titleId: a ticket of another
// title's account is unknown there.
Check Verify(db::Connection& conn, std::string_view ticket, std::string_view titleId, std::int64_t nowMs,
             const ServiceSettings& settings, AccountLock lock = AccountLock::None);

// Ends every session of the account, or every one but the ticket keep when it is given.
void EndAll(db::Connection& conn, std::int64_t accountRowId, std::string_view keepTicket = {});

} // namespace backend::sessions
