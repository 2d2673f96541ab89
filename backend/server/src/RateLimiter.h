// Token buckets by key (a client address, a device id): each key may spend `burst` at once and
// earns `perMinute` back over a minute. Safe to use from many threads.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/ServerSettings.h"

namespace server {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // maxKeys bounds the memory the limiter takes, whoever sends what.
    explicit RateLimiter(RateLimit limit, std::size_t maxKeys = 100'000);

    // Zero when the request may go ahead (and spends a token); otherwise how long to wait.
    std::chrono::milliseconds Take(std::string_view key, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point updated;
    };
    double Refill(Bucket& bucket, Clock::time_point now) const;
    void DropFullBuckets(Clock::time_point now);

    RateLimit limit_;
    std::size_t maxKeys_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

} // namespace server
