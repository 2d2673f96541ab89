// The title screen must stay first: the arena's title button returns to build index 0.
#include "prototype/scenes/PrototypeBuildProfile.h"

#include "prototype/scenes/PrototypeArenaScene.h"
#include "prototype/scenes/PrototypeTitleScene.h"

namespace prototype {

engine::BuildProfile MakePrototypeBuildProfile()
{
    engine::BuildProfile profile;
    profile.Add(PROTOTYPE_TITLE_SCENE, BuildPrototypeTitle).Add(PROTOTYPE_ARENA_SCENE, BuildPrototypeArena);
    return profile;
}

} // namespace prototype
