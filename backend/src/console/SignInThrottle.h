// Slows down guessing operators' passwords: failed sign-ins are counted per operator name and
// per client address in the database every server shares. After a few, each next attempt waits
// a growing delay; after many, the name (or address) is locked for a while.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Database.h"

namespace backend::console {

struct ThrottleVerdict {
    bool allowed = true;
    // When refused: how long to wait, and what to tell the operator.
    std::int64_t retryAfterMs = 0;
    std::string message;
};

class SignInThrottle {
public:
    // Checks both counts and, when the attempt may go ahead, counts it as failed until
    // Succeeded says otherwise: parallel guesses are counted before their passwords are checked.
    static ThrottleVerdict Attempt(db::Connection& conn, std::string_view name, std::string_view address, std::int64_t nowMs);

    // The attempt was right: the name starts again from nothing, and the address's count
    // takes the attempt back.
    static void Succeeded(db::Connection& conn, std::string_view name, std::string_view address);

    // How long an attempt after `failures` failed ones waits (0: none), and how long a lock lasts.
    static std::int64_t DelayAfter(std::int64_t failures, std::int64_t freeAttempts, std::int64_t lockAfter);
    static constexpr std::int64_t kLockMs = 15 * 60 * 1000;
    static constexpr std::int64_t kNameFreeAttempts = 3;
    static constexpr std::int64_t kNameLockAfter = 10;
    static constexpr std::int64_t kAddressFreeAttempts = 10;
    static constexpr std::int64_t kAddressLockAfter = 30;
};

} // namespace backend::console
