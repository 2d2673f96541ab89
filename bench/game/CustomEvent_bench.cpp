// What an event raise costs beside a plain loop of std::function<void(int)> over as many
// callbacks, with 1, 10 and 100 subscribers, both measured in turn in the same run.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/common/Interleave.h"
#include "game/common/CustomEvent.h"

namespace {

// Times Raiser::Tick against a loop of std::function calls, where each callback on either side
// adds the value to one Listener's sum. Every pass subscribes fresh listeners to the static
// channel, has Interleave time both bodies and unsubscribes again. The exit code is 0 only when
// all three ratios are at most 1.5.
struct Listener {
    std::int64_t sum = 0;
    void Raiser_Tick_Event(const game::Payload* payload) { sum += game::PayloadAt<int>(payload, 0); }
};

struct Raiser {
    static inline game::EventChannel<Raiser> Tick_Event;
    static void Tick(int value) { Tick_Event.Raise([value] { return game::Payload{value}; }); }
};

} // namespace

int main()
{
    std::printf("event raise against a loop of std::function<void(int)>\n");
    bool met = true;
    for (const std::size_t n : {std::size_t{1}, std::size_t{10}, std::size_t{100}}) {
        // Subscribe gets the address of each element, so the vector has its full size from the
        // start and must not grow.
        std::vector<Listener> listeners(n);
        for (auto& l : listeners) Raiser::Tick_Event.Subscribe<&Listener::Raiser_Tick_Event>(&l);
        std::vector<Listener> plain(n);
        std::vector<std::function<void(int)>> calls;
        for (auto& l : plain) calls.emplace_back([&l](int value) { l.sum += value; });

        const std::string count = std::to_string(n) + (n == 1 ? " subscriber" : " subscribers");
        const auto timings = bench::Interleave({
            {"raise, " + count,
             [&](std::size_t iterations) {
                 for (std::size_t i = 0; i < iterations; ++i) Raiser::Tick(static_cast<int>(i));
                 bench::KeepAlive(listeners.front().sum);
             }},
            {"std::function loop, " + count,
             [&](std::size_t iterations) {
                 for (std::size_t i = 0; i < iterations; ++i)
                     for (const auto& call : calls) call(static_cast<int>(i));
                 bench::KeepAlive(plain.front().sum);
             }},
        });
        bench::Print(timings);
        // Timings keep the order of the contenders: 150 ns for the raise against 100 ns for the
        // loop gives 1.5, which still passes.
        const double ratio = timings[0].nanosecondsPerIteration / timings[1].nanosecondsPerIteration;
        bench::Ratio(("raise / loop, " + count).c_str(), ratio, "<= 1.5");
        met = met && ratio <= 1.5;
        // Tick_Event outlives this pass, while the listeners it was given die with their vector.
        for (auto& l : listeners) Raiser::Tick_Event.Unsubscribe<&Listener::Raiser_Tick_Event>(&l);
    }
    return met ? 0 : 1;
}
