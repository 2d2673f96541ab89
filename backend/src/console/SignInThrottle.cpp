// The counts live in the shared rate_limits table under buckets of their own; for these
// buckets window_start holds the time of the latest failure, and a count whose latest failure
// is older than a lock is forgotten.
#include "console/SignInThrottle.h"

#include <algorithm>

namespace backend::console {
namespace {

constexpr std::int64_t kMaxDelayMs = 60 * 1000;

// The braces at the places that build a Count rely on this field order; both fields have the same
// type, so swapping them would still compile.
struct Count {
    std::int64_t failures = 0;
    std::int64_t lastAt = 0;
};

Count Read(db::Connection& conn, const std::string& bucket, std::int64_t nowMs)
{
    auto q = conn.Prepare("SELECT window_start, attempts FROM rate_limits WHERE bucket = ?");
    q.Bind(1, bucket);
    // With no row the zero count gives a wait of 0 + 0 - nowMs, which is negative, so a first
    // attempt passes.
    if (!q.Step()) return {};
    const Count count{q.Int("attempts"), q.Int("window_start")};
    // This runs out at the same moment as a lock, so a locked name comes back with a count of
    // zero, not one failure short of the next lock.
    if (nowMs - count.lastAt >= SignInThrottle::kLockMs) return {};
    return count;
}

// Overwrites both columns with the caller's values instead of adding in SQL, so the read that
// produced them must be in the same transaction.
void Write(db::Connection& conn, const std::string& bucket, const Count& count)
{
    conn.Prepare("INSERT INTO rate_limits (bucket, window_start, attempts) VALUES (?, ?, ?) "
                 "ON CONFLICT (bucket) DO UPDATE SET window_start = excluded.window_start, attempts = excluded.attempts")
        .Bind(1, bucket)
        .Bind(2, count.lastAt)
        .Bind(3, count.failures)
        .Run();
}

// The prefixes keep a name that is spelled like an address from sharing its row.
std::string NameBucket(std::string_view name) { return "console-sign-in-name:" + std::string(name); }
std::string AddressBucket(std::string_view address) { return "console-sign-in-address:" + std::string(address); }

std::string Wait(std::int64_t ms)
{
    // Rounded up, so 1 ms reads as "1 second" and nobody is told to come back too early. Minutes
    // round up too: 121 seconds gives "3 minutes".
    const std::int64_t seconds = (ms + 999) / 1000;
    if (seconds < 120) return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
    return std::to_string((seconds + 59) / 60) + " minutes";
}

} // namespace

std::int64_t SignInThrottle::DelayAfter(std::int64_t failures, std::int64_t freeAttempts, std::int64_t lockAfter)
{
    if (failures >= lockAfter) return kLockMs;
    if (failures < freeAttempts) return 0;
    // For names the delay runs 1 s at 3 failures, 2 s at 4, up to 32 s at 8, then 60 s at 9, where
    // 64 s is capped. Limiting the shift to 16 keeps it from overflowing before the cap applies.
    const std::int64_t doublings = std::min<std::int64_t>(failures - freeAttempts, 16);
    return std::min(kMaxDelayMs, std::int64_t{1000} << doublings);
}

ThrottleVerdict SignInThrottle::Attempt(db::Connection& conn, std::string_view name, std::string_view address,
                                        std::int64_t nowMs)
{
    db::Transaction tx(conn, db::Transaction::Kind::Write);
    const std::string nameBucket = NameBucket(name);
    const std::string addressBucket = AddressBucket(address);
    Count byName = Read(conn, nameBucket, nowMs);
    Count byAddress = Read(conn, addressBucket, nowMs);
    // Time left, zero or less when none: 5 failures, the last 1 s ago, give 4000 - 1000 = 3000 ms.
    const std::int64_t nameWait = byName.lastAt + DelayAfter(byName.failures, kNameFreeAttempts, kNameLockAfter) - nowMs;
    const std::int64_t addressWait
        = byAddress.lastAt + DelayAfter(byAddress.failures, kAddressFreeAttempts, kAddressLockAfter) - nowMs;
    ThrottleVerdict verdict;
    // A refusal writes nothing, so retrying early neither adds a failure nor extends the wait.
    if (nameWait > 0 || addressWait > 0) {
        verdict.allowed = false;
        verdict.retryAfterMs = std::max(nameWait, addressWait);
        const bool locked = byName.failures >= kNameLockAfter || byAddress.failures >= kAddressLockAfter;
        const std::string what = nameWait >= addressWait ? "this operator" : "this address";
        verdict.message = locked ? "Sign-in is locked for " + what + " after too many failed attempts; try again in "
                                       + Wait(verdict.retryAfterMs)
                                 : "Too many failed sign-ins for " + what + "; try again in " + Wait(verdict.retryAfterMs);
        return verdict;
    }
    Write(conn, nameBucket, {byName.failures + 1, nowMs});
    Write(conn, addressBucket, {byAddress.failures + 1, nowMs});
    tx.Commit();
    return verdict;
}

// Call once, after an allowed Attempt with the same name and address; a second call would take a
// genuine failure off the address.
void SignInThrottle::Succeeded(db::Connection& conn, std::string_view name, std::string_view address)
{
    db::Transaction tx(conn, db::Transaction::Kind::Write);
    conn.Prepare("DELETE FROM rate_limits WHERE bucket = ?").Bind(1, NameBucket(name)).Run();
    // The address's count took this attempt as failed in advance; it was not.
    conn.Prepare("UPDATE rate_limits SET attempts = attempts - 1 WHERE bucket = ? AND attempts > 0")
        .Bind(1, AddressBucket(address))
        .Run();
    tx.Commit();
}

} // namespace backend::console
