// The settings panel's two operations.
#include "game/views/menu/SettingsView.h"

#include "engine/scene/GameObject.h"

namespace game {

void SettingsView::Open() { gameObject().SetActive(false); }

void SettingsView::Close() { gameObject().SetActive(true); }

} // namespace game
