// Whole matches without a screen: how many seconds of game time the engine plays per second of
// wall time, fighters, presenters and effects included.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "game/combat/HeadlessMatch.h"
#include "game/data/Character_SO.h"
#include "game/managers/ContentManager.h"
#include "game/managers/UserManager.h"
#include "game/scenes/fighters/FighterTemplates.h"

namespace {

constexpr float FRAME_STEP = 1.0f / 60.0f;

// An engine with the managers and a two-fighter roster; no content on disk is read.
struct BenchWorld {
    engine::Engine engine{{}, {}};
    std::vector<std::unique_ptr<game::Character_SO>> roster;

    BenchWorld()
    {
        game::RegisterFighterTemplates(engine.assets());
        game::ContentManager::Get();
        game::UserManager::Get();
        engine.Step(FRAME_STEP);
        Add("ZEPHONAR", "FighterZephonar");
        Add("GROMMEK", "FighterGrommek");
    }
    void Add(const char* id, const char* model)
    {
        auto character = std::make_unique<game::Character_SO>();
        character->charID = id;
        character->combatModel = engine.assets().Prefab(model);
        character->indoorScale = 0.1f;
        game::ContentManager::Get().characterList.Set(id, character.get());
        roster.push_back(std::move(character));
    }
};

void HeadlessMatch(benchmark::State& state)
{
    BenchWorld world;
    double gameSeconds = 0.0;
    std::uint64_t seed = 0;
    for (auto _ : state) {
        const game::HeadlessMatchResult r = game::PlayHeadlessMatch(world.engine, ++seed);
        gameSeconds += r.gameSeconds;
        benchmark::DoNotOptimize(r.playerWon);
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(HeadlessMatch)->Unit(benchmark::kMillisecond);
