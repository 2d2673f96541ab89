// Runs several measured bodies in alternation within one process, so that the ratio between
// them holds up on a busy machine: every round times one batch of each body in turn, and each
// body's figure is the median of its batches, per iteration.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Keeps the compiler from dropping a computation whose result nobody reads.
template <class T>
inline void KeepAlive(const T& value)
{
    asm volatile("" : : "r,m"(value) : "memory");
}

// One measured body: runs its work `iterations` times.
struct Contender {
    std::string name;
    std::function<void(std::size_t iterations)> run;
};

struct Timing {
    std::string name;
    double nanosecondsPerIteration = 0.0;
};

inline double Seconds(const std::function<void(std::size_t)>& run, std::size_t iterations)
{
    const auto start = std::chrono::steady_clock::now();
    run(iterations);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each contender's median time per iteration over `rounds` interleaved rounds, each batch
// sized to take about batchSeconds.
inline std::vector<Timing> Interleave(const std::vector<Contender>& contenders, int rounds = 21, double batchSeconds = 0.005)
{
    std::vector<std::size_t> batch;
    for (const auto& c : contenders) {
        std::size_t n = 1;
        while (Seconds(c.run, n) < batchSeconds / 4 && n < (std::size_t{1} << 40)) n *= 2;
        batch.push_back(std::max<std::size_t>(1, static_cast<std::size_t>(static_cast<double>(n) * batchSeconds / std::max(Seconds(c.run, n), 1e-9))));
    }
    std::vector<std::vector<double>> samples(contenders.size());
    for (int r = 0; r < rounds; ++r)
        for (std::size_t i = 0; i < contenders.size(); ++i)
            samples[i].push_back(Seconds(contenders[i].run, batch[i]) / static_cast<double>(batch[i]));
    std::vector<Timing> out;
    for (std::size_t i = 0; i < contenders.size(); ++i) {
        auto& s = samples[i];
        std::nth_element(s.begin(), s.begin() + static_cast<long>(s.size() / 2), s.end());
        out.push_back({contenders[i].name, s[s.size() / 2] * 1e9});
    }
    return out;
}

// "name: 12.3 ns" lines.
inline void Print(const std::vector<Timing>& timings)
{
    for (const auto& t : timings) {
        if (t.nanosecondsPerIteration >= 1e6)
            std::printf("  %-58s %10.3f ms\n", t.name.c_str(), t.nanosecondsPerIteration / 1e6);
        else if (t.nanosecondsPerIteration >= 1e3)
            std::printf("  %-58s %10.3f us\n", t.name.c_str(), t.nanosecondsPerIteration / 1e3);
        else
            std::printf("  %-58s %10.2f ns\n", t.name.c_str(), t.nanosecondsPerIteration);
    }
}

// One line with a ratio and the goal it is held to.
inline void Ratio(const char* what, double value, const char* goal)
{
    std::printf("%-62s %8.3f   (goal %s)\n", what, value, goal);
}

} // namespace bench
