// The settings panel's account block and the account page it opens.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"

namespace game {

class AccountSettingsUI;
class MainView;

// Puts the ACCOUNT button into block and the account page (hidden) into settingsPanel, over the
// panel's own controls.
AccountSettingsUI& BuildAccountBlock(engine::GameObject& block, engine::GameObject& settingsPanel, MainView& mainView,
    engine::AudioSource* click);

} // namespace game
