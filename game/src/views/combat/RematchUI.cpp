// Playing the same match again.
#include "game/views/combat/RematchUI.h"

#include "engine/scene/ReferenceMap.h"
#include "engine/core/Engine.h"
#include "game/common/CommonData.h"

namespace game {

void RematchUI::Update(float deltaTime)
{
    (void)deltaTime;
    const bool shown = returnButton && returnButton->activeSelf();
    if (rematchButton && rematchButton->activeSelf() != shown) rematchButton->SetActive(shown);
}

// The player state keeps the character, the opponent and the arena type across the reload.
void RematchUI::Rematch_Click() { engine::SceneManager::LoadScene(CommonData::SceneSetup::COMBAT_SCENE); }

void RematchUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(returnButton);
    map.Remap(rematchButton);
}

} // namespace game
