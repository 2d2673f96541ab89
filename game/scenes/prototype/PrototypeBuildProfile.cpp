// The title screen must stay first: the arena's title button returns to build index 0.
#include "game/scenes/prototype/PrototypeBuildProfile.h"

#include "game/scenes/prototype/PrototypeArenaScene.h"
#include "game/scenes/prototype/PrototypeTitleScene.h"

namespace prototype {

engine::BuildProfile MakePrototypeBuildProfile()
{
    engine::BuildProfile profile;
    profile.Add(PROTOTYPE_TITLE_SCENE, BuildPrototypeTitle).Add(PROTOTYPE_ARENA_SCENE, BuildPrototypeArena);
    return profile;
}

} // namespace prototype
