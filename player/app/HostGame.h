// What the host runs: a build profile and the game's installation into a fresh engine.
//
// The host makes the engine with the profile, calls install (start-up hooks, model templates,
// the store's policy) and boots it; from there it only steps, draws and feeds input.
#pragma once

#include <functional>

#include "engine/core/Engine.h"
#include "engine/scene/BuildProfile.h"

namespace player {

struct HostGame {
    engine::BuildProfile profile;
    // Called once on the new engine before Boot; may be empty.
    std::function<void(engine::Engine&)> install;
};

} // namespace player
