#include "game/GameInstall.h"

#include "game/managers/ManagerStartup.h"
#include "game/scenes/fighters/FighterTemplates.h"
#include "game/scenes/menu/MenuModelTemplates.h"

namespace game {

engine::BuildProfile MakeGameBuildProfile()
{
    engine::BuildProfile profile;
    return profile;
}

void InstallGame(engine::Engine& engine)
{
    // Templates first: the roster's data assets name them, and the roster loads on the
    // content manager's first frame.
    RegisterFighterTemplates(engine.assets());
    RegisterMenuModelTemplates(engine.assets());
    RegisterManagerStartupHooks(engine);
}

} // namespace game
