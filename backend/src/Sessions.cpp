// Session tickets and their lifetime.
#include "Sessions.h"

#include <stdexcept>

#include "Crypto.h"
#include "Ledger.h"

namespace backend::sessions {
namespace {

// Issues, checks and ends session tickets, which the sessions table knows by their SHA-256 alone.
// The text Issue returns is therefore the single copy of a ticket, and Verify and EndAll hash what
// they are given to find its row. A ticket's age is worked out from created_at and the current
// settings, so a changed lifetime also applies to tickets already issued.
constexpr std::size_t kTicketBytes = 32;

// Widened before multiplying: 30 days are 2,592,000,000 ms, more than a 32-bit int holds.
std::int64_t LifetimeMs(const ServiceSettings& settings)
{
    return static_cast<std::int64_t>(settings.sessionLifetimeSeconds) * 1000;
}

} // namespace

// With sessionsPerAccount 3, the two newest tickets stay and the new one makes three. With 1 the
// inner SELECT yields no rows, so every older ticket goes. The limit must not fall below 1, which
// the settings reader ensures by refusing values that are not positive.
std::string Issue(db::Connection& conn, std::int64_t accountRowId, std::int64_t nowMs, const ServiceSettings& settings,
                  Account account)
{
    // Pruned before the new ticket goes in, so the new one is never among those dropped, even
    // when several sign-ins share a millisecond.
    if (account == Account::Existing)
        conn.Prepare("DELETE FROM sessions WHERE account_id = ? AND (created_at <= ? OR ticket_hash NOT IN "
                     "(SELECT ticket_hash FROM sessions WHERE account_id = ? ORDER BY created_at DESC LIMIT ?))")
            .Bind(1, accountRowId)
            .Bind(2, nowMs - LifetimeMs(settings))
            .Bind(3, accountRowId)
            .Bind(4, static_cast<std::int64_t>(settings.sessionsPerAccount - 1))
            .Run();
    auto random = crypto::RandomBytes(kTicketBytes);
    if (!random) throw std::runtime_error("no secure random bytes");
    std::string ticket = crypto::ToHex(*random);
    conn.Prepare("INSERT INTO sessions (ticket_hash, account_id, created_at) VALUES (?, ?, ?)")
        .BindBlob(1, crypto::Sha256(ticket))
        .Bind(2, accountRowId)
        .Bind(3, nowMs)
        .Run();
    return ticket;
}

Check Verify(db::Connection& conn, std::string_view ticket, std::string_view titleId, std::int64_t nowMs,
             const ServiceSettings& settings, AccountLock lock)
{
    Check check;
    if (ticket.empty()) return check;
    static const std::string plain = "SELECT a.id, a.entity_id, s.created_at FROM sessions s JOIN accounts a ON a.id = s.account_id "
                                     "WHERE s.ticket_hash = ? AND a.title_id = ?";
    // The same row lock ledger::LockAccount takes, in the statement that finds the account.
    static const std::string locking = plain + std::string(ledger::kAccountLockClause) + " OF a";
    // Without row locks in the database the plain statement runs even when a lock was asked for.
    // "OF a" keeps the lock to the account's row and leaves the session's row out of it.
    const bool locks = lock == AccountLock::Take && ledger::AccountLocksAreRowLocks(conn);
    auto q = conn.Prepare(locks ? locking.c_str() : plain.c_str());
    q.BindBlob(1, crypto::Sha256(ticket)).Bind(2, titleId);
    if (!q.Step()) return check;
    check.accountRowId = q.Int("id");
    check.entityId = q.Text("entity_id");
    // The account is filled in for an expired ticket too, so callers must go by outcome. The end
    // is exclusive: with a lifetime of 60 s, a ticket made at 1000 is expired at exactly 61000,
    // the same edge at which Issue prunes it.
    check.outcome = q.Int("created_at") + LifetimeMs(settings) <= nowMs ? Check::Outcome::Expired : Check::Outcome::Valid;
    return check;
}

// The ticket to keep is matched within this account, so a ticket of another account spares nothing
// here.
void EndAll(db::Connection& conn, std::int64_t accountRowId, std::string_view keepTicket)
{
    if (keepTicket.empty()) {
        conn.Prepare("DELETE FROM sessions WHERE account_id = ?").Bind(1, accountRowId).Run();
        return;
    }
    conn.Prepare("DELETE FROM sessions WHERE account_id = ? AND ticket_hash <> ?")
        .Bind(1, accountRowId)
        .BindBlob(2, crypto::Sha256(keepTicket))
        .Run();
}

} // namespace backend::sessions
