// The steps most operations share.
#include "ServiceContext.h"

#include "Sessions.h"
#include "ops/Operations.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace backend {

// The feed reads `database` and the pool takes it by move, so the pool must be initialised last of
// the three that use it; the order is that of the member declarations, not of this list. The later
// initialisers read the members `settings` and `title`, since the parameters they came from are
// already moved out.
ServiceContext::ServiceContext(ServiceSettings settingsIn, TitleData titleIn, crypto::PublicKey googleKeyIn,
                               crypto::PublicKey appleKeyIn, db::DatabaseTarget database)
    : settings(std::move(settingsIn))
    , title(std::move(titleIn))
    , googleKey(std::move(googleKeyIn))
    , appleKey(std::move(appleKeyIn))
    , databaseTarget(database)
    , feed(ChangeFeed::For(database))
    , pool(std::move(database), settings.busyTimeoutMs, settings.maxConnections, settings.statementTimeoutMs)
    , catalogResult(CatalogResult(title))
{
}

std::int64_t ServiceContext::Now() const { return settings.clock ? settings.clock() : NowMs(); }

// An empty result always comes with `error` filled in; on success `error` is left untouched.
std::optional<Account> Authenticate(const ServiceContext& ctx, db::Connection& conn, const Caller& caller,
                                    ServiceError& error, sessions::AccountLock lock)
{
    if (caller.ticket.empty()) {
        error = Error(BackendErrorCode::NotAuthenticated, "This call needs the session ticket of a sign-in");
        return std::nullopt;
    }
    const sessions::Check check = sessions::Verify(conn, caller.ticket, caller.titleId, ctx.Now(), ctx.settings, lock);
    switch (check.outcome) {
    case sessions::Check::Outcome::Valid: return Account{check.accountRowId, check.entityId};
    case sessions::Check::Outcome::Expired:
        error = Error(BackendErrorCode::SessionExpired, "The session has expired; sign in again");
        return std::nullopt;
    // An unknown ticket leaves the switch for the general refusal below; only an expired one is
    // told apart.
    case sessions::Check::Outcome::Unknown: break;
    }
    error = Error(BackendErrorCode::NotAuthenticated, "The session ticket is not valid; sign in again");
    return std::nullopt;
}

// The ticket is checked inside the transaction, on the same connection the operation then uses. A
// refused ticket does not throw: `account` stays empty and `error` holds the answer, so callers
// test `account` first. `error` has to be declared before `account`, because Authenticate assigns
// it while `account` is being initialised.
SignedInTransaction::SignedInTransaction(ServiceContext& ctx, const Caller& caller, db::Transaction::Kind kind)
    : conn(ctx.pool.Acquire())
    , tx(*conn, kind)
    // A write may move the account's money; its lock comes before any balance row's, taken in the
    // same statement that finds the account.
    , account(Authenticate(ctx, *conn, caller, error,
                           kind == db::Transaction::Kind::Write ? sessions::AccountLock::Take : sessions::AccountLock::None))
{
}

// The connection is held only for this check and goes back on return, so the caller keeps no hold
// on the account.
std::optional<Response> RefuseUnlessSignedIn(ServiceContext& ctx, const Caller& caller)
{
    auto conn = ctx.pool.Acquire();
    ServiceError error;
    if (!Authenticate(ctx, *conn, caller, error)) return Response::Failure(std::move(error));
    return std::nullopt;
}

ServiceError Error(BackendErrorCode code, std::string message)
{
    ServiceError e;
    e.code = code;
    e.message = std::move(message);
    return e;
}

// Invalid UTF-8 is written as the replacement character; the default handler would throw and lose
// the whole answer.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string RandomHex(std::size_t bytes)
{
    auto random = crypto::RandomBytes(bytes);
    // Throws when no random bytes can be had, so no caller ever goes on with an empty or
    // predictable value.
    if (!random) throw std::runtime_error("no secure random bytes");
    return crypto::ToHex(*random);
}

// Shifting the 64 random bits right by one clears the sign bit, so the cast cannot give a negative
// id. Draws of 0 and 1 both shift to 0, which max raises to 1. Nothing here checks whether the id
// is already in use.
std::int64_t RandomRowId()
{
    auto random = crypto::RandomBytes(sizeof(std::uint64_t));
    if (!random) throw std::runtime_error("no secure random bytes");
    std::uint64_t value = 0;
    for (unsigned char byte : *random) value = value << 8 | byte;
    // Zero and negative ids are left out, so no id looks like "none".
    return static_cast<std::int64_t>(std::max<std::uint64_t>(1, value >> 1));
}

} // namespace backend
