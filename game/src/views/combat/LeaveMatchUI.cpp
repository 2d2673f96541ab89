// Leaving the match from the pause panel.
#include "game/views/combat/LeaveMatchUI.h"

#include "engine/scene/ReferenceMap.h"

namespace game {

// Puts a confirmation step in front of leaving a match. The leave click just opens the panel;
// confirming hands over to the combat view's ReturnMenu_Click, and cancelling hides the panel
// again.
void LeaveMatchUI::Leave_Click()
{
    if (confirmPanel) confirmPanel->SetActive(true);
}

void LeaveMatchUI::ConfirmLeave_Click()
{
    if (combatView) combatView->ReturnMenu_Click();
}

void LeaveMatchUI::CancelLeave_Click()
{
    if (confirmPanel) confirmPanel->SetActive(false);
}

void LeaveMatchUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(confirmPanel);
    map.Remap(combatView);
}

} // namespace game
