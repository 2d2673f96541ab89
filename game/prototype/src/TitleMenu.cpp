// The title screen's way into the arena.
#include "TitleMenu.h"

#include "engine/core/Engine.h"

namespace prototype {

void TitleMenu::EnterArena() { engine::SceneManager::LoadScene(arenaScene); }

} // namespace prototype
