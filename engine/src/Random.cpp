/*
 * Generates repeatable random numbers: SplitMix spreads one seed over the generator's state, and
 * Range draws from that state. The static Random functions share the current engine's source, so
 * each draw shifts what later callers get.
 */
#include "engine/core/Random.h"

#include "engine/core/Engine.h"

namespace engine {
namespace {
std::uint64_t SplitMix(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
// k must lie between 1 and 63, as a shift by 64 is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

void RandomSource::Seed(std::uint64_t seed)
{
    for (auto& s : state_) s = SplitMix(seed);
}

std::uint64_t RandomSource::NextU64()
{
    // xoshiro256**: fast, well distributed, and the same on every compiler.
    const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

int RandomSource::Range(int min, int max)
{
    // max is exclusive, and an empty range draws nothing from the state.
    if (max <= min) return min;
    // Widened before subtracting, since the span of two ints can overflow an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    // With span 10, UINT64_MAX % 10 is 5, so the top values that would favour some remainders are
    // drawn again. For Range(5, 15), a draw of 27 gives 5 + 7 = 12.
    std::uint64_t r = NextU64();
    while (r >= limit) r = NextU64();
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

int Random::Range(int min, int max) { return Engine::Current().random().Range(min, max); }
void Random::InitState(std::uint64_t seed) { Engine::Current().random().Seed(seed); }

} // namespace engine
