// Token buckets by key (a client address, a device id): each key may spend `burst` at once and
// earns `perMinute` back over a minute. Safe to use from many threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/ServerSettings.h"

namespace server {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // What one key costs beside its own bytes (the table's node, the bucket, the hash).
    static constexpr std::size_t kBytesPerKey = 96;

    // maxBytes bounds the memory the table takes (keys and their buckets), whoever sends what.
    explicit RateLimiter(RateLimit limit, std::size_t maxBytes = 16 * 1024 * 1024);

    // Zero when the request may go ahead (and spends a token); otherwise how long to wait.
    std::chrono::milliseconds Take(std::string_view key, Clock::time_point now = Clock::now());

    // How long the key would wait at Take now: zero when a token is left. Spends nothing and
    // keeps no bucket for a key it has not seen, so asking is free for every caller.
    std::chrono::milliseconds WaitOf(std::string_view key, Clock::time_point now = Clock::now()) const;

    // The bytes the table holds now, counted as the bound counts them.
    std::size_t BytesInUse() const;

private:
    struct Bucket {
        double tokens = 0;
        // When the key last asked, and tokens was brought up to date: what pruning goes by.
        Clock::time_point used;
    };
    double TokensAt(const Bucket& bucket, Clock::time_point now) const;
    std::chrono::milliseconds WaitFor(double tokens) const;
    void Prune(Clock::time_point now);
    static std::size_t CostOf(std::string_view key) { return key.size() + kBytesPerKey; }

    RateLimit limit_;
    std::size_t maxBytes_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::size_t bytes_ = 0;
};

} // namespace server
