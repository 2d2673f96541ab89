// The sign-in limiter on its own, on a clock the test moves: spending and earning tokens back,
// and what a full table forgets (keys long unused) and keeps (keys just spent).
#include <string>

#include <gtest/gtest.h>

#include "server/RateLimiter.h"

namespace server {
namespace {

using namespace std::chrono_literals;
using Clock = RateLimiter::Clock;

TEST(RateLimiter, SpendsTheBurstThenAsksToWaitUntilATokenIsEarned)
{
    RateLimiter limiter(RateLimit{60, 3}); // one token a second
    const auto start = Clock::time_point{} + 1h;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(limiter.Take("a", start), 0ms) << i;
    EXPECT_EQ(limiter.Take("a", start), 1000ms);
    EXPECT_EQ(limiter.Take("a", start + 400ms), 600ms);
    EXPECT_EQ(limiter.Take("a", start + 1000ms), 0ms);
    // Another key has a bucket of its own.
    EXPECT_EQ(limiter.Take("b", start), 0ms);
    // Off when the rate is zero.
    RateLimiter off(RateLimit{0, 0});
    for (int i = 0; i < 10; ++i) EXPECT_EQ(off.Take("a", start), 0ms);
}

TEST(RateLimiter, ALookSaysHowLongTheKeyWouldWaitAndSpendsNothing)
{
    RateLimiter limiter(RateLimit{60, 2}); // one token a second
    const auto start = Clock::time_point{} + 1h;
    EXPECT_EQ(limiter.WaitOf("a", start), 0ms);
    EXPECT_EQ(limiter.BytesInUse(), 0u); // an unseen key takes no bucket by being looked at
    EXPECT_EQ(limiter.Take("a", start), 0ms);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(limiter.WaitOf("a", start), 0ms) << i;
    EXPECT_EQ(limiter.Take("a", start), 0ms);
    EXPECT_EQ(limiter.WaitOf("a", start), 1000ms);
    EXPECT_EQ(limiter.WaitOf("a", start + 250ms), 750ms);
    EXPECT_EQ(limiter.WaitOf("a", start + 1000ms), 0ms);
}

TEST(RateLimiter, AFullTableForgetsTheKeysUsedLongestAgoAndKeepsASpentOne)
{
    const std::size_t room = 40 * (RateLimiter::kBytesPerKey + 8);
    RateLimiter limiter(RateLimit{1, 2}, room); // a token a minute: nothing refills in this test
    const auto start = Clock::time_point{} + 1h;
    // The table fills with keys that each spent one token of two, so none is full again.
    int key = 0;
    while (limiter.BytesInUse() + RateLimiter::kBytesPerKey + 8 <= room)
        EXPECT_EQ(limiter.Take("old-" + std::to_string(1000 + key++), start), 0ms);
    // One key spends all it has, later than the others.
    EXPECT_EQ(limiter.Take("spent-01", start + 1ms), 0ms);
    EXPECT_EQ(limiter.Take("spent-01", start + 1ms), 0ms);
    EXPECT_GT(limiter.Take("spent-01", start + 1ms), 0ms);
    // New keys overflow the table: the old ones go, the spent one stays spent.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(limiter.Take("new-" + std::to_string(1000 + i), start + 2ms), 0ms);
    EXPECT_GT(limiter.Take("spent-01", start + 3ms), 0ms);
    EXPECT_LE(limiter.BytesInUse(), room);
    EXPECT_GT(limiter.BytesInUse(), 0u);
}

TEST(RateLimiter, DropsBucketsThatFilledUpAgainBeforeOlderOnesStillSpent)
{
    const std::size_t room = 10 * (RateLimiter::kBytesPerKey + 8);
    RateLimiter limiter(RateLimit{60, 3}, room); // a token a second
    const auto start = Clock::time_point{} + 1h;
    // Four keys spend all they have at the start; six spend one token a second later, so at two
    // seconds those six are full again and the four, used longer ago, are still two tokens short.
    for (int i = 0; i < 4; ++i)
        for (int n = 0; n < 3; ++n) EXPECT_EQ(limiter.Take("heavy-" + std::to_string(10 + i), start), 0ms);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(limiter.Take("light-" + std::to_string(10 + i), start + 1s), 0ms);
    EXPECT_EQ(limiter.Take("fresh-01", start + 2s), 0ms);
    for (int i = 0; i < 4; ++i) {
        const std::string heavy = "heavy-" + std::to_string(10 + i);
        EXPECT_EQ(limiter.Take(heavy, start + 2s), 0ms);
        EXPECT_EQ(limiter.Take(heavy, start + 2s), 0ms);
        EXPECT_GT(limiter.Take(heavy, start + 2s), 0ms) << heavy << " was forgotten";
    }
}

TEST(RateLimiter, BoundsItsTableInBytesWhateverTheKeysLength)
{
    const std::size_t room = 1024 * 1024;
    RateLimiter limiter(RateLimit{1, 5}, room);
    const auto start = Clock::time_point{} + 1h;
    for (int i = 0; i < 2000; ++i) {
        const std::string key = std::to_string(i) + std::string(20'000, 'k');
        limiter.Take(key, start + std::chrono::milliseconds(i));
        ASSERT_LE(limiter.BytesInUse(), room) << i;
    }
    EXPECT_GT(limiter.BytesInUse(), room / 4);
}

} // namespace
} // namespace server
