// Running a whole operation again when its transaction lost a race with another one (SQLite
// busy, a serialization failure or deadlock), after a short random pause so the racers part.
// The service's operations and the console's changes have no effect outside their transaction,
// so a rerun is safe.
#pragma once

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "Database.h"

namespace backend {

template <typename Operation>
auto RetryingRaces(Operation&& operation)
{
    constexpr int kAttempts = 10;
    constexpr int kLongestPauseUs = 50'000;
    thread_local std::minstd_rand random(std::random_device{}());
    for (int attempt = 1;; ++attempt) {
        try {
            return operation();
        } catch (const db::DatabaseError& e) {
            if (!e.retryable() || attempt == kAttempts) throw;
            const int ceilingUs = std::min(kLongestPauseUs, 500 << attempt);
            std::this_thread::sleep_for(std::chrono::microseconds(ceilingUs / 2 + random() % (ceilingUs / 2)));
        }
    }
}

} // namespace backend
