// What a host does to run the game: the build profile of its scenes, and the templates and
// start-up hooks it installs in an engine before booting it.
#pragma once

#include "engine/core/Engine.h"
#include "engine/scene/BuildProfile.h"

namespace game {

// The game's scenes in build order.
engine::BuildProfile MakeGameBuildProfile();

// Registers the model templates and the managers' start-up hooks; call before Engine::Boot.
void InstallGame(engine::Engine& engine);

} // namespace game
