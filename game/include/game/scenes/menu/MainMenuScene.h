// The menu scene ("MainMenuScene"): sign-in, wallet header, character selection with both
// carousels, showcase, purchase panel and shops, the arena choice, settings, feedback board and
// loading overlay. The tappable paths are listed in MainMenuScenePaths.h.
#pragma once

namespace engine {
class Engine;
}

namespace game {

void BuildMainMenuScene(engine::Engine& engine);

} // namespace game
