// How a benchmark walks the menu to the screen it measures. The embedded backend answers in real
// time while the frames run: on a busy machine a step may take many frames, so the walk lets the
// backend's thread run between them and gives each step an hour of game time.
#pragma once

#include <thread>

#include "autoplay/MenuPlayer.h"

namespace bench {

inline autoplay::MenuPlayer::Options PatientWalk()
{
    autoplay::MenuPlayer::Options walk;
    walk.settle = [] { std::this_thread::yield(); };
    walk.maxStepSeconds = 3600.0;
    return walk;
}

} // namespace bench
