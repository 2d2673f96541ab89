// Buckets that have filled up again hold nothing worth keeping, so they are dropped when the
// table reaches its bound; if that is not enough, the keys used longest ago go until the table
// is down to half its bound, so a prune is paid for by many inserts. A key spent a moment ago is
// never among the first to go: it is the one an attacker would like forgotten.
#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace server {

RateLimiter::RateLimiter(RateLimit limit, std::size_t maxBytes)
    : limit_(limit)
    , maxBytes_(std::max(maxBytes, CostOf({})))
{
    if (limit_.burst < 1) limit_.burst = 1;
}

double RateLimiter::TokensAt(const Bucket& bucket, Clock::time_point now) const
{
    const double minutes = std::chrono::duration<double, std::ratio<60>>(now - bucket.used).count();
    return std::min(limit_.burst, bucket.tokens + std::max(0.0, minutes) * limit_.perMinute);
}

void RateLimiter::Prune(Clock::time_point now)
{
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        if (TokensAt(it->second, now) >= limit_.burst) {
            bytes_ -= CostOf(it->first);
            it = buckets_.erase(it);
        } else {
            ++it;
        }
    }
    if (bytes_ <= maxBytes_ / 2) return;
    std::vector<decltype(buckets_)::iterator> byUse;
    byUse.reserve(buckets_.size());
    for (auto it = buckets_.begin(); it != buckets_.end(); ++it) byUse.push_back(it);
    std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) { return a->second.used < b->second.used; });
    for (const auto& it : byUse) {
        if (bytes_ <= maxBytes_ / 2) break;
        bytes_ -= CostOf(it->first);
        buckets_.erase(it);
    }
}

std::chrono::milliseconds RateLimiter::Take(std::string_view key, Clock::time_point now)
{
    if (limit_.perMinute <= 0) return std::chrono::milliseconds::zero();
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(std::string(key));
    if (it == buckets_.end()) {
        if (bytes_ + CostOf(key) > maxBytes_) Prune(now);
        it = buckets_.emplace(std::string(key), Bucket{limit_.burst, now}).first;
        bytes_ += CostOf(key);
    }
    Bucket& bucket = it->second;
    bucket.tokens = TokensAt(bucket, now);
    bucket.used = now;
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return std::chrono::milliseconds::zero();
    }
    return WaitFor(bucket.tokens);
}

std::chrono::milliseconds RateLimiter::WaitOf(std::string_view key, Clock::time_point now) const
{
    if (limit_.perMinute <= 0) return std::chrono::milliseconds::zero();
    std::lock_guard lock(mutex_);
    const auto it = buckets_.find(std::string(key));
    if (it == buckets_.end()) return std::chrono::milliseconds::zero();
    const double tokens = TokensAt(it->second, now);
    return tokens >= 1 ? std::chrono::milliseconds::zero() : WaitFor(tokens);
}

std::chrono::milliseconds RateLimiter::WaitFor(double tokens) const
{
    const double minutesToWait = (1 - tokens) / limit_.perMinute;
    return std::chrono::milliseconds(static_cast<long long>(std::ceil(minutesToWait * 60'000)));
}

std::size_t RateLimiter::BytesInUse() const
{
    std::lock_guard lock(mutex_);
    return bytes_;
}

} // namespace server
