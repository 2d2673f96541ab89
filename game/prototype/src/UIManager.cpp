// Both sizes are fixed here rather than taken from the scene: the Zephonar model is authored
// at a hundred times Grommek's size, and large is twenty times small.
#include "prototype/UIManager.h"

#include "engine/core/Engine.h"
#include "engine/scene/ReferenceMap.h"
#include "engine/scene/Transform.h"

namespace prototype {
namespace {
constexpr engine::Vector3 LARGE_ZEPHON{0.02f, 0.02f, 0.02f};
constexpr engine::Vector3 LARGE_GROMMEK{2.0f, 2.0f, 2.0f};
constexpr engine::Vector3 SMALL_ZEPHON{0.001f, 0.001f, 0.001f};
constexpr engine::Vector3 SMALL_GROMMEK{0.1f, 0.1f, 0.1f};

void SetScale(engine::GameObject* model, engine::Vector3 scale)
{
    if (model) model->transform().SetLocalScale(scale);
}
} // namespace

void UIManager::LargeScale()
{
    largeScale = true;
    largeScZephon = LARGE_ZEPHON;
    largeScGrommek = LARGE_GROMMEK;
    ApplyScale(largeScZephon, largeScGrommek);
}

void UIManager::SmallScale()
{
    largeScale = false;
    smallScZephon = SMALL_ZEPHON;
    smallScGrommek = SMALL_GROMMEK;
    ApplyScale(smallScZephon, smallScGrommek);
}

void UIManager::ApplyScale(engine::Vector3 zephon, engine::Vector3 grommek)
{
    SetScale(playerZephonar, zephon);
    SetScale(playerAlienGrommek, grommek);
    SetScale(computerZephonar, zephon);
    SetScale(computerAlienGrommek, grommek);
}

void UIManager::ReLoadTitleScreen() { engine::SceneManager::LoadScene(TITLE_SCENE_INDEX); }

void UIManager::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(playerZephonar);
    map.Remap(playerAlienGrommek);
    map.Remap(computerZephonar);
    map.Remap(computerAlienGrommek);
}

} // namespace prototype
