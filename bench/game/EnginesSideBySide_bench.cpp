// Many engines in one process, each playing a headless match with an observer listening, stepped
// a frame each in turn as a server of matches would: what one match-frame costs with 1, 10 and
// 100 engines, and the memory each engine takes. Every engine hears only its own channels, so the
// cost per match-frame stays flat and the memory grows linearly.
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "autoplay/HeadlessMatch.h"
#include "bench/common/Interleave.h"
#include "engine/core/Engine.h"
#include "game/managers/ContentManager.h"
#include "game/managers/UserManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The bytes the heap holds for live allocations now (freed blocks the allocator keeps for
// reuse do not count, so one measurement after another is fair).
double HeapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// One engine with the game's managers and a match under way; a finished match is followed by
// the next seed's.
struct MatchEngine {
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<autoplay::HeadlessMatchPlay> match;
    std::uint64_t seed;
    int matchesPlayed = 0;

    explicit MatchEngine(std::uint64_t firstSeed)
        : seed(firstSeed)
    {
        engine::HostSettings settings;
        settings.contentRoot = ZEPHON_CONTENT_DIR;
        engine = std::make_unique<engine::Engine>(settings, engine::BuildProfile{});
        game::ContentManager::Get(*engine);
        game::UserManager::Get(*engine);
        engine->Step(kFrame); // the managers start and the roster loads
        match = std::make_unique<autoplay::HeadlessMatchPlay>(*engine, seed);
    }
    void StepFrame()
    {
        if (match->StepFrame()) return;
        matchesPlayed += match->Finish().finished ? 1 : 0;
        match.reset();
        match = std::make_unique<autoplay::HeadlessMatchPlay>(*engine, ++seed);
    }
};

struct Measured {
    double nanosecondsPerMatchFrame = 0.0;
    double bytesPerEngine = 0.0;
    int matchesPlayed = 0; // to the end, by all the engines together
};

Measured Measure(std::size_t engines)
{
    const double before = HeapBytesInUse();
    std::vector<MatchEngine> all;
    all.reserve(engines);
    for (std::size_t i = 0; i < engines; ++i) all.emplace_back(1000 * (i + 1));
    const double after = HeapBytesInUse();
    // One iteration: every engine steps one frame, in turn.
    const auto timings = bench::Interleave({{"frame of every engine", [&](std::size_t iterations) {
                                                 for (std::size_t i = 0; i < iterations; ++i)
                                                     for (MatchEngine& m : all) m.StepFrame();
                                             }}},
                                           11, 0.02);
    int played = 0;
    for (const MatchEngine& m : all) played += m.matchesPlayed;
    return {timings[0].nanosecondsPerIteration / static_cast<double>(engines), (after - before) / static_cast<double>(engines), played};
}

} // namespace

int main()
{
    std::printf("engines side by side, each playing a headless match with an observer\n");
    const Measured one = Measure(1);
    const Measured ten = Measure(10);
    const Measured hundred = Measure(100);
    for (const auto& [count, m] : {std::pair{1, one}, std::pair{10, ten}, std::pair{100, hundred}})
        std::printf("  %3d engines: %8.0f ns per match-frame, %8.1f kB per engine, %d matches played to the end\n", count,
                    m.nanosecondsPerMatchFrame, m.bytesPerEngine / 1e3, m.matchesPlayed);
    const double costRatio = hundred.nanosecondsPerMatchFrame / one.nanosecondsPerMatchFrame;
    const double memoryRatio = hundred.bytesPerEngine / one.bytesPerEngine;
    bench::Ratio("match-frame at 100 engines / at 1", costRatio, "<= 1.5");
    bench::Ratio("memory per engine at 100 / at 1", memoryRatio, "<= 1.5");
    return costRatio <= 1.5 && memoryRatio <= 1.5 ? 0 : 1;
}
