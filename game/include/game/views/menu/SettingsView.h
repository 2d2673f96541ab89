// The menu's settings panel. Its Open hides the panel and its Close shows it, the reverse of
// the other panels: the scene binds the gear button to Close and the panel's own close button
// to Open.
#pragma once

#include "engine/scene/Component.h"
#include "game/common/IViewUI.h"

namespace game {

class SettingsView final : public engine::ComponentBase<SettingsView>, public IViewUI {
public:
    void Open() override;
    void Close() override;
};

} // namespace game
