// What the host runs: a build profile and the game's installation into a fresh engine.
//
// The host makes the engine with the profile, calls install (start-up hooks, model templates,
// the backend client and the store) and boots it; from there it only steps, draws and feeds
// input. Before the engine goes, uninstall takes back what install put in place for the process.
#pragma once

#include <functional>

#include "engine/core/Engine.h"
#include "engine/scene/BuildProfile.h"

namespace player {

struct HostGame {
    engine::BuildProfile profile;
    // Called once on the new engine before Boot; may be empty.
    std::function<void(engine::Engine&)> install;
    // Called once while the engine still lives, after its last frame; may be empty.
    std::function<void()> uninstall;
};

} // namespace player
