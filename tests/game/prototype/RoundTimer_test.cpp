// The round clock: counts down to 0 and stops there, showing whole seconds.
#include "prototype/RoundTimer.h"

#include <gtest/gtest.h>

#include "fixtures/ArenaFixture.h"

using prototype::RoundTimer;
using namespace prototypetest;

// Checks the text rounding on its own, then the clock running in an arena. Small negative values
// must read "0", not "-0".
TEST(RoundTimer, ShowsWholeSecondsRoundedHalfAwayFromZero)
{
    const std::pair<double, const char*> cases[] = {{15.0, "15"}, {14.5, "15"}, {14.49, "14"}, {4.99, "5"}, {0.4, "0"}, {-0.01, "0"}, {-0.4, "0"}};
    for (const auto& [value, shown] : cases) EXPECT_EQ(RoundTimer::WholeNumber(value), shown) << value;
}

TEST(RoundTimer, StopsAtZeroAndKeepsItsLastText)
{
    Arena a;
    a.timer->currentTime = 2.0f;
    a.driver.RunFor(1.0);
    EXPECT_NEAR(a.timer->currentTime, 1.0f, 1e-3f);
    EXPECT_EQ(a.timer->roundTimer->text, "1");
    a.driver.RunFor(3.0);
    EXPECT_LE(a.timer->currentTime, 0.0f);
    // The final frame can carry the clock below zero by up to one step; 1e-4 allows for float
    // error.
    EXPECT_GT(a.timer->currentTime, -kStep - 1e-4f);
    EXPECT_EQ(a.timer->roundTimer->text, "0");
}
