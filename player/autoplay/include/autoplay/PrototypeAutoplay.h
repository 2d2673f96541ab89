// A headless play-through of the prototype arena, for the run command: title screen, arena,
// one whole match, and back to the title screen.
#pragma once

#include <cstdint>

#include "engine/log/Log.h"

namespace autoplay {

// Boots an engine on the prototype's build, enters the arena from the title screen by tapping,
// picks the indoor arena, starts a match and taps a move drawn from the seed each round,
// stepping 60 frames per second of game time until the banner shows "VICTORY" or "DEFEAT";
// then taps back to the title screen. Every log line goes to out. The same seed plays the same
// match. Returns 0 when the match ended and the title screen is back, 1 otherwise.
int RunPrototypeHeadless(std::uint64_t seed, engine::LogSink& out);

} // namespace autoplay
