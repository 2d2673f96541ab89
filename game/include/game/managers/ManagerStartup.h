// Creates the persistent managers before the first scene: one start-up hook per manager.
#pragma once

namespace engine {
class Engine;
}

namespace game {

// Adds every manager's Init() to the engine's start-up hooks. Call before Engine::Boot().
void RegisterManagerStartupHooks(engine::Engine& engine);

} // namespace game
