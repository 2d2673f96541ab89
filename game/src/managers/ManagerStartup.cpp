// The managers' start-up hooks, in one place so the order of creation reads top to bottom.
#include "game/managers/ManagerStartup.h"

#include "engine/core/Engine.h"
#include "game/managers/ContentManager.h"
#include "game/managers/UserManager.h"
#include "game/web/IAPEconomyManager.h"
#include "game/web/UserWebManager.h"

namespace game {

void RegisterManagerStartupHooks(engine::Engine& engine)
{
    // The managers do not depend on each other; the content comes first so that its log line
    // leads the start-up.
    engine.AddStartupHook(&ContentManager::Init);
    engine.AddStartupHook(&UserManager::Init);
    engine.AddStartupHook(&UserWebManager::Init);
    engine.AddStartupHook(&IAPEconomyManager::Init);
}

} // namespace game
