#include "game/GameInstall.h"

#include "game/common/CommonData.h"
#include "game/managers/ManagerStartup.h"
#include "game/managers/SoundSettings.h"
#include "game/scenes/combat/CombatScene.h"
#include "game/scenes/fighters/FighterTemplates.h"
#include "game/scenes/menu/MainMenuScene.h"
#include "scenes/menu/MenuModelTemplates.h"
#include "game/scenes/photo/PhotoScene.h"
#include "scenes/photo/PoseModelTemplates.h"

namespace game {

engine::BuildProfile MakeGameBuildProfile()
{
    engine::BuildProfile profile;
    // The menu first: build index 0 is where the game starts.
    profile.Add(CommonData::SceneSetup::MAIN_MENU_SCENE, BuildMainMenuScene);
    RegisterCombatScene(profile);
    profile.Add(CommonData::SceneSetup::PHOTO_SCENE, BuildPhotoScene);
    return profile;
}

void InstallGame(engine::Engine& engine)
{
    // Templates first: the roster's data assets name them, and the roster loads on the
    // content manager's first frame.
    RegisterFighterTemplates(engine.assets());
    RegisterMenuModelTemplates(engine.assets());
    RegisterPoseModelTemplates(engine.assets());
    RegisterManagerStartupHooks(engine);
    // The player's volumes hold from the first sound on.
    engine.AddStartupHook([&engine] { SoundSettings::Load().Apply(engine); });
}

} // namespace game
