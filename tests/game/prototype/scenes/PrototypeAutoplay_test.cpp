// The headless play-through: title screen, one whole match, back to the title screen.
#include "autoplay/PrototypeAutoplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/log/Log.h"

using autoplay::RunPrototypeHeadless;

namespace {
// Plays whole matches without a screen and judges them by the log alone. Each run has its own sink
// and returns its lines, while the play-through's result code comes back through the pointer, with
// 0 as the expected value.
std::vector<std::string> Play(std::uint64_t seed, int* result)
{
    engine::MemoryLogSink log;
    *result = RunPrototypeHeadless(seed, log);
    return log.texts();
}

// Counts lines that contain the text, so a line holding it twice counts once.
int Count(const std::vector<std::string>& lines, const std::string& needle)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
}
} // namespace

TEST(PrototypeAutoplay, PlaysAWholeMatchAndReturnsToTheTitleScreen)
{
    for (std::uint64_t seed : {1ull, 42ull, 20261223ull}) {
        SCOPED_TRACE(seed);
        int result = -1;
        const auto lines = Play(seed, &result);
        EXPECT_EQ(result, 0);
        const int won = Count(lines, "<color=green>WIN</color>");
        const int lost = Count(lines, "<color=red>LOSE</color>");
        EXPECT_EQ(won + lost, 1);
        const int rounds = Count(lines, "<color=blue>PlayRound");
        // Each side has four health points. The shortest match is four straight wins; the longest
        // is 3 + 3 + 1 = 7 rounds, provided none is a draw.
        EXPECT_GE(rounds, 4);
        EXPECT_LE(rounds, 7);
        EXPECT_EQ(Count(lines, " - WIN</color>"), rounds); // every round has a winner
        EXPECT_EQ(Count(lines, "A timed sequence"), 0);
    }
}

TEST(PrototypeAutoplay, TheSameSeedPlaysTheSameMatch)
{
    int first = -1;
    int second = -1;
    EXPECT_EQ(Play(7, &first), Play(7, &second));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
}
