// What a raise costs per subscriber, beside a plain loop of std::function calls over the same
// subscribers: the price of the snapshot read and the payload built per raise.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/common/CustomEvent.h"

namespace {

struct Listener {
    std::int64_t sum = 0;
    void Raiser_Tick_Event(const game::Payload* payload) { sum += game::PayloadAt<int>(payload, 0); }
};

struct Raiser {
    static inline game::EventChannel<Raiser> Tick_Event;
    static void Tick(int value) { Tick_Event.Raise([value] { return game::Payload{value}; }); }
};

void EventRaise(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<Listener> listeners(n);
    for (auto& l : listeners) Raiser::Tick_Event.Subscribe<&Listener::Raiser_Tick_Event>(&l);
    int value = 0;
    for (auto _ : state) {
        Raiser::Tick(++value);
        benchmark::ClobberMemory();
    }
    for (auto& l : listeners) Raiser::Tick_Event.Unsubscribe<&Listener::Raiser_Tick_Event>(&l);
    benchmark::DoNotOptimize(listeners.front().sum);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

void StdFunctionLoop(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<Listener> listeners(n);
    std::vector<std::function<void(const game::Payload*)>> calls;
    for (auto& l : listeners) calls.emplace_back([&l](const game::Payload* p) { l.Raiser_Tick_Event(p); });
    int value = 0;
    for (auto _ : state) {
        // The same payload a raise builds, so only the calling differs.
        const game::Payload payload{++value};
        for (const auto& call : calls) call(&payload);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(listeners.front().sum);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

} // namespace

BENCHMARK(EventRaise)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(StdFunctionLoop)->Arg(1)->Arg(8)->Arg(64);
