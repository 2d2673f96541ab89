// Stepping the engine without a window: frames, a span of game time, or until a condition.
#include <gtest/gtest.h>

#include "engine/core/HeadlessDriver.h"

using namespace engine;

TEST(HeadlessDriver, StepsAGivenNumberOfFrames)
{
    Engine e({}, {});
    HeadlessDriver driver(e);
    driver.StepFrames(5);
    EXPECT_EQ(e.frameCount(), 5);
    // No step length was given to the driver, so this also fixes its default at a sixtieth of a
    // second.
    EXPECT_FLOAT_EQ(e.deltaTime(), 1.0f / 60.0f);
}

TEST(HeadlessDriver, RunForStepsTheFramesThatSpanTheTime)
{
    struct Case {
        float step;
        double seconds;
        long frames;
    };
    // A span that isn't a whole number of steps is rounded up: 0.03 s at 0.02 s takes 2 frames.
    // Float error must not add one, though: 50 steps of 0.02f come to slightly under 1.0, and the
    // answer is still 50.
    for (const Case c : {Case{1.0f / 60.0f, 1.0, 60}, Case{0.02f, 1.0, 50}, Case{0.1f, 0.5, 5}, Case{0.02f, 0.03, 2}, Case{1.0f / 30.0f, 2.0, 60}}) {
        SCOPED_TRACE(::testing::Message() << c.step << " for " << c.seconds);
        Engine e({}, {});
        HeadlessDriver driver(e, c.step);
        driver.RunFor(c.seconds);
        EXPECT_EQ(e.frameCount(), c.frames);
    }
}

TEST(HeadlessDriver, RunUntilStopsWhenTheConditionHoldsOrTheTimeIsUp)
{
    Engine e({}, {});
    HeadlessDriver driver(e, 0.1f);
    EXPECT_TRUE(driver.RunUntil([&] { return e.frameCount() == 3; }, 10.0));
    EXPECT_EQ(e.frameCount(), 3);
    // The condition is tested before the first step, so one that already holds costs no frame,
    // even with no time allowed.
    EXPECT_TRUE(driver.RunUntil([] { return true; }, 0.0));
    EXPECT_EQ(e.frameCount(), 3);
    EXPECT_FALSE(driver.RunUntil([] { return false; }, 1.0));
    // About 0.3 s had passed and 1.0 s more was allowed. The tolerance leaves room for one step of
    // 0.1 s either way.
    EXPECT_NEAR(e.time(), 1.3, 0.11);
}
