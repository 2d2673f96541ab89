// What the host runs: a build profile and the game's installation into a fresh engine.
//
// The host makes the engine with the profile, calls install (start-up hooks, model templates,
// the backend client and the store in the engine's services) and boots it; from there it only
// steps, draws and feeds input. The services go with the engine.
#pragma once

#include <functional>

#include "engine/core/Engine.h"
#include "engine/scene/BuildProfile.h"

namespace player {

struct HostGame {
    engine::BuildProfile profile;
    // Called once on the new engine, with its services, before Boot; may be empty.
    std::function<void(engine::Engine&, engine::Services&)> install;
};

} // namespace player
