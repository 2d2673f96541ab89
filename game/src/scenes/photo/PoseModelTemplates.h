// The photo poses' models: each character's showcase figure held in one pose of its pose list,
// registered with the asset store under the names the poses give as their models
// ("Pose<Name><n>").
#pragma once

namespace engine {
class AssetStore;
} // namespace engine

namespace game {

// Makes every pose model known to the store; each is built on first use.
void RegisterPoseModelTemplates(engine::AssetStore& assets);

} // namespace game
