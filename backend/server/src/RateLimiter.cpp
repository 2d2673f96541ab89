// Buckets that have filled up again hold nothing worth keeping, so they are dropped when the
// table grows to its bound; if every bucket is still in use, the oldest half goes.
#include "RateLimiter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace server {

// Limits calls per key with token buckets: Take refills the key's bucket for the time passed, then
// spends one token or returns how long to wait. Zero means the call may go ahead. The caller
// supplies the time.
RateLimiter::RateLimiter(RateLimit limit, std::size_t maxKeys)
    : limit_(limit)
    , maxKeys_(std::max<std::size_t>(1, maxKeys))
{
    // A bucket capped below one token could never grant a call.
    if (limit_.burst < 1) limit_.burst = 1;
}

double RateLimiter::Refill(Bucket& bucket, Clock::time_point now) const
{
    const double minutes = std::chrono::duration<double, std::ratio<60>>(now - bucket.updated).count();
    // At 30 per minute, 10 seconds add 5 tokens, up to the burst. A time earlier than the last
    // update adds nothing.
    bucket.tokens = std::min(limit_.burst, bucket.tokens + std::max(0.0, minutes) * limit_.perMinute);
    bucket.updated = now;
    return bucket.tokens;
}

void RateLimiter::DropFullBuckets(Clock::time_point now)
{
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        if (Refill(it->second, now) >= limit_.burst) it = buckets_.erase(it);
        else ++it;
    }
    if (buckets_.size() < maxKeys_) return;
    std::vector<Clock::time_point> times;
    times.reserve(buckets_.size());
    for (const auto& [key, bucket] : buckets_) times.push_back(bucket.updated);
    auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    const auto cut = *middle;
    std::erase_if(buckets_, [cut](const auto& entry) { return entry.second.updated <= cut; });
}

std::chrono::milliseconds RateLimiter::Take(std::string_view key, Clock::time_point now)
{
    // A rate of zero or less turns limiting off, which also keeps the division below from meeting
    // zero.
    if (limit_.perMinute <= 0) return std::chrono::milliseconds::zero();
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(std::string(key));
    if (it == buckets_.end()) {
        if (buckets_.size() >= maxKeys_) DropFullBuckets(now);
        it = buckets_.emplace(std::string(key), Bucket{limit_.burst, now}).first;
    }
    Bucket& bucket = it->second;
    if (Refill(bucket, now) >= 1) {
        bucket.tokens -= 1;
        return std::chrono::milliseconds::zero();
    }
    const double minutesToWait = (1 - bucket.tokens) / limit_.perMinute;
    // Rounded up so that a refusal never returns zero. With 0.5 tokens at 60 per minute the wait
    // is about 500 ms.
    return std::chrono::milliseconds(static_cast<long long>(std::ceil(minutesToWait * 60'000)));
}

} // namespace server
