// Seedable uniform random integers, the same sequence for the same seed on every platform.
#pragma once

#include <cstdint>

namespace engine {

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed = 0x5eed) { Seed(seed); }
    void Seed(std::uint64_t seed);
    // Uniform in [min, max); min when the range is empty.
    int Range(int min, int max);
    std::uint64_t NextU64();

private:
    std::uint64_t state_[4] = {};
};

// The current engine's source.
struct Random {
    static int Range(int min, int max);
    static void InitState(std::uint64_t seed);
};

} // namespace engine
