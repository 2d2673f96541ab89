// What an event raise costs beside a plain loop of std::function over as many callbacks, with
// 1, 10 and 100 subscribers, both measured in turn in the same run, with the payloads the game
// sends and the same work on both sides:
//   countdown tick   the round engine's every-frame text ("5" .. "0"), a new text once a second;
//                    the loop hands the same text on by reference
//   round result     two hit points, a flag and two moves, every value new each time
//   selection        a character's id, a new string each time (the loop makes it too)
// The tick and the round result are held to 1.5 times the loop; the selection is shown only.
// Then the allocations of one countdown frame whose text did not change, counted. Raises and
// subscriptions go to an engine's own channels, as the game's do.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "bench/common/Interleave.h"
#include "engine/core/Engine.h"
#include "game/common/CommonData.h"
#include "game/common/CustomEvent.h"

namespace {

std::atomic<std::uint64_t> allocations{0};

using game::CommonData::SkillType;

// The round engine's countdown frame: whole seconds, a new text when they change.
constexpr int kFramesPerSecond = 60;
long SecondsAt(std::size_t frame) { return 5 - static_cast<long>(frame / kFramesPerSecond % 6); }

struct Raiser {
    static inline game::EventChannel<Raiser, std::string> Tick_Event;
    static inline game::EventChannel<Raiser, std::int32_t, std::int32_t, bool, SkillType, SkillType> RoundResult_Event;
    static inline game::EventChannel<Raiser, std::string> Select_Event;
    static inline game::KeptPayload<long> tick;

    static void Tick(long seconds)
    {
        Tick_Event.RaiseKept(tick, seconds, [seconds] { return std::tuple(std::to_string(seconds)); });
    }
    static void RoundResult(std::int32_t playerHp, std::int32_t opponentHp, bool won, SkillType player, SkillType opponent)
    {
        RoundResult_Event.Raise([&] { return std::tuple(playerHp, opponentHp, won, player, opponent); });
    }
    static void Select(int index) { Select_Event.Raise([index] { return std::tuple("CHARACTER_" + std::to_string(index)); }); }
};

// Reads each payload as the game's subscribers do: through the channel's view.
struct Listener {
    std::int64_t sum = 0;
    void Raiser_Tick_Event(const game::Payload* obj)
    {
        if (const auto tick = Raiser::Tick_Event.Read(obj)) sum += static_cast<std::int64_t>(tick.get<0>().size());
    }
    void Raiser_RoundResult_Event(const game::Payload* obj)
    {
        if (const auto r = Raiser::RoundResult_Event.Read(obj))
            sum += r.get<0>() + r.get<1>() + (r.get<2>() ? 1 : 0) + static_cast<int>(r.get<3>()) + static_cast<int>(r.get<4>());
    }
    void Raiser_Select_Event(const game::Payload* obj)
    {
        if (const auto s = Raiser::Select_Event.Read(obj)) sum += static_cast<std::int64_t>(s.get<0>().size());
    }
};

// One payload kind: the raise, and the plain loop doing the same work.
struct Kind {
    const char* name;
    bool held; // to the goal; a selection's new text costs the payload an allocation the loop does not make
    std::function<void(std::size_t frame)> raise;
    std::function<void(std::size_t frame)> loop;
};

} // namespace

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main()
{
    std::printf("event raises with the game's payloads against a loop of std::function doing the same\n");
    const engine::Engine engine({}, {}); // current on this thread from here on
    bool met = true;
    for (const std::size_t n : {std::size_t{1}, std::size_t{10}, std::size_t{100}}) {
        std::vector<Listener> listeners(n);
        std::vector<game::Connection> connections;
        for (auto& l : listeners) {
            connections.push_back(Raiser::Tick_Event.Connect<&Listener::Raiser_Tick_Event>(&l));
            connections.push_back(Raiser::RoundResult_Event.Connect<&Listener::Raiser_RoundResult_Event>(&l));
            connections.push_back(Raiser::Select_Event.Connect<&Listener::Raiser_Select_Event>(&l));
        }
        std::vector<std::int64_t> plain(n);
        std::vector<std::function<void(const std::string&)>> textCalls;
        std::vector<std::function<void(std::int32_t, std::int32_t, bool, SkillType, SkillType)>> roundCalls;
        for (auto& sum : plain) {
            textCalls.emplace_back([&sum](const std::string& text) { sum += static_cast<std::int64_t>(text.size()); });
            roundCalls.emplace_back([&sum](std::int32_t a, std::int32_t b, bool won, SkillType p, SkillType o) {
                sum += a + b + (won ? 1 : 0) + static_cast<int>(p) + static_cast<int>(o);
            });
        }
        // The loop's countdown text is made when the seconds change, as the raise's is.
        long loopSeconds = -1;
        std::string loopText;

        const std::vector<Kind> kinds{
            {"countdown tick", true, [](std::size_t f) { Raiser::Tick(SecondsAt(f)); },
             [&](std::size_t f) {
                 if (const long s = SecondsAt(f); s != loopSeconds) {
                     loopSeconds = s;
                     loopText = std::to_string(s);
                 }
                 for (const auto& call : textCalls) call(loopText);
             }},
            {"round result", true,
             [](std::size_t f) {
                 Raiser::RoundResult(static_cast<std::int32_t>(f & 7), 3, (f & 1) != 0, SkillType::MELEE, SkillType::RANGED);
             },
             [&](std::size_t f) {
                 for (const auto& call : roundCalls) call(static_cast<std::int32_t>(f & 7), 3, (f & 1) != 0, SkillType::MELEE, SkillType::RANGED);
             }},
            {"selection", false, [](std::size_t f) { Raiser::Select(static_cast<int>(f % 1000)); },
             [&](std::size_t f) {
                 const std::string id = "CHARACTER_" + std::to_string(static_cast<int>(f % 1000));
                 for (const auto& call : textCalls) call(id);
             }},
        };
        const std::string count = std::to_string(n) + (n == 1 ? " subscriber" : " subscribers");
        for (const Kind& kind : kinds) {
            const auto timings = bench::Interleave({
                {std::string("raise, ") + kind.name + ", " + count,
                 [&](std::size_t iterations) {
                     for (std::size_t i = 0; i < iterations; ++i) kind.raise(i);
                     bench::KeepAlive(listeners.front().sum);
                 }},
                {std::string("std::function loop, ") + kind.name + ", " + count,
                 [&](std::size_t iterations) {
                     for (std::size_t i = 0; i < iterations; ++i) kind.loop(i);
                     bench::KeepAlive(plain.front());
                 }},
            });
            bench::Print(timings);
            const double ratio = timings[0].nanosecondsPerIteration / timings[1].nanosecondsPerIteration;
            bench::Ratio((std::string("raise / loop, ") + kind.name + ", " + count).c_str(), ratio, kind.held ? "<= 1.5" : "none");
            if (kind.held) met = met && ratio <= 1.5;
        }
    }

    // The countdown raised every frame with one subscriber: the frames within one second.
    Listener listener;
    game::Connection connection = Raiser::Tick_Event.Connect<&Listener::Raiser_Tick_Event>(&listener);
    Raiser::Tick(5);
    const std::uint64_t before = allocations.load();
    constexpr int kSameTextFrames = 59;
    for (int i = 0; i < kSameTextFrames; ++i) Raiser::Tick(5);
    const double perFrame = static_cast<double>(allocations.load() - before) / kSameTextFrames;
    bench::KeepAlive(listener.sum);
    bench::Ratio("allocations per countdown frame, text unchanged", perFrame, "0");
    met = met && perFrame == 0.0;
    return met ? 0 : 1;
}
