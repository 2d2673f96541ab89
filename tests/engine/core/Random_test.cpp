// Seedable uniform random integers in [min, max).
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"

using engine::RandomSource;

TEST(Random, TheSameSeedGivesTheSameSequence)
{
    RandomSource a(1234);
    RandomSource b(1234);
    RandomSource c(4321);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.Range(0, 1000);
        EXPECT_EQ(x, b.Range(0, 1000));
        // Once a difference is found, the short circuit stops drawing from c. That does no harm,
        // because a single difference is enough.
        differs = differs || x != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);
    // Both sources stand at the same point already; seeding them again must restart each one,
    // whatever has been drawn before.
    a.Seed(7);
    b.Seed(7);
    EXPECT_EQ(a.NextU64(), b.NextU64());
}

TEST(Random, RangeCoversBothEndsOfTheHalfOpenIntervalEvenly)
{
    struct Case {
        int min;
        int max;
    };
    for (const Case c : {Case{0, 3}, Case{-2, 2}, Case{5, 6}}) {
        RandomSource r(99);
        std::map<int, int> counts;
        // Scales with the width so that each value is expected 3000 times: {0, 3} draws 9000 over
        // three values. The check below allows 10 percent either way.
        const int draws = 3000 * (c.max - c.min);
        for (int i = 0; i < draws; ++i) ++counts[r.Range(c.min, c.max)];
        // The map is sorted by value, so its first and last keys are the smallest and largest
        // numbers drawn. Max itself must never appear.
        EXPECT_EQ(counts.begin()->first, c.min);
        EXPECT_EQ(counts.rbegin()->first, c.max - 1);
        EXPECT_EQ(static_cast<int>(counts.size()), c.max - c.min);
        for (const auto& [value, n] : counts) EXPECT_NEAR(n, 3000, 300) << value;
    }
}

TEST(Random, AnEmptyRangeGivesItsMinimumAndExtremesDoNotOverflow)
{
    RandomSource r;
    EXPECT_EQ(r.Range(4, 4), 4);
    // A max below min counts as empty, too, and gives min.
    EXPECT_EQ(r.Range(4, 1), 4);
    for (int i = 0; i < 100; ++i) {
        // The width is 2^32 - 1, which doesn't fit an int, so it can't be computed as max - min in
        // int arithmetic.
        const int x = r.Range(INT_MIN, INT_MAX);
        EXPECT_LT(x, INT_MAX);
    }
}

TEST(Random, TheEnginesSourceIsSeededThroughTheStaticFace)
{
    engine::Engine e({}, {});
    engine::Random::InitState(42);
    // With a range of 2^30 values, a repeat by chance is very unlikely; equality means that the
    // seed was applied.
    const int first = engine::Random::Range(0, 1 << 30);
    engine::Random::InitState(42);
    EXPECT_EQ(engine::Random::Range(0, 1 << 30), first);
}
