// The debug log and the sink a test reads it back from.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

using namespace engine;

TEST(Log, LinesReachEveryAttachedSinkInOrderWithTheirLevel)
{
    Engine e({}, {});
    MemoryLogSink a;
    MemoryLogSink b;
    e.log().AddSink(a);
    e.log().AddSink(b);
    // The static calls name no engine; they reach the sinks of the current one, which is e.
    Debug::Log("Round 1");
    Debug::LogWarning("low battery");
    // Removal takes effect from the next line on: b keeps the two lines it has and misses the
    // third.
    e.log().RemoveSink(b);
    Debug::LogError("lost connection");

    EXPECT_EQ(a.texts(), (std::vector<std::string>{"Round 1", "low battery", "lost connection"}));
    EXPECT_EQ(b.texts(), (std::vector<std::string>{"Round 1", "low battery"}));
    const auto lines = a.lines();
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[1].level, LogLevel::Warning);
    EXPECT_EQ(lines[2].level, LogLevel::Error);
    // Contains matches part of a line: "battery" is found within "low battery".
    EXPECT_TRUE(a.Contains("battery"));
    EXPECT_FALSE(a.Contains("Round 2"));
    a.Clear();
    EXPECT_TRUE(a.texts().empty());
}
