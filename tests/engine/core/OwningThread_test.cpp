// Debug builds stop a call that comes from a thread that does not own what it calls.
#include "engine/core/OwningThread.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Engine.h"

using namespace engine;

namespace {
constexpr float kStep = 1.0f / 60.0f;
} // namespace

TEST(OwningThread, AnEngineIsSteppedAndItsChannelsReachedOnlyByTheThreadThatMadeIt)
{
#ifdef NDEBUG
    GTEST_SKIP() << "release builds check no thread";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Engine engine({}, {});
    const std::size_t channel = ChannelSlots::Draw();
    EXPECT_DEATH(std::thread([&engine] { engine.Step(kStep); }).join(), "Engine::Step called from a thread that does not own it");
    EXPECT_DEATH(std::thread([&] { engine.channels().At<int>(channel); }).join(), "a channel of an engine called from a thread");
    // Its own thread goes on as before.
    engine.Step(kStep);
    engine.channels().At<int>(channel) = 1;
    EXPECT_EQ(engine.frameCount(), 1);
    EXPECT_EQ(engine.channels().At<int>(channel), 1);
}
