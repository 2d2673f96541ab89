// When a seeded player taps a move: once in each countdown, at a frame drawn within its first
// four seconds, the move drawn too, all from a random stream of the player's own so that the
// opponent's draws stay those of the engine's random source. The same seed taps the same moves
// at the same frames.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Random.h"
#include "game/common/CommonData.h"
#include "autoplay/MatchObserver.h"

namespace autoplay {

class SeededMoveTaps {
public:
    // Taps fall within the first four seconds of a countdown, well before its end.
    static constexpr int TAP_WINDOW_FRAMES = 4 * 60;

    // `stream` keeps this player's draws apart from other players' of the same seed.
    SeededMoveTaps(std::uint64_t seed, std::uint64_t stream)
        : taps_(seed ^ stream)
    {
    }

    // Called once a frame, after the frame's raises: the move to tap now, or none.
    std::optional<game::CommonData::SkillType> MoveThisFrame(MatchObserver& observer)
    {
        if (observer.TakeCountdownBegan()) tapInFrames_ = taps_.Range(0, TAP_WINDOW_FRAMES);
        std::optional<game::CommonData::SkillType> move;
        if (tapInFrames_ == 0) move = static_cast<game::CommonData::SkillType>(taps_.Range(0, MOVE_COUNT));
        if (tapInFrames_ >= 0) --tapInFrames_;
        return move;
    }

private:
    static constexpr int MOVE_COUNT = 3;

    engine::RandomSource taps_;
    int tapInFrames_ = -1;
};

} // namespace autoplay
