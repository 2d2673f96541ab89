// The combat screen flow: deploy, fight, settings, result.
#include "game/views/combat/CombatView.h"

#include "engine/core/Engine.h"
#include "engine/scene/ReferenceMap.h"
#include "game/common/CommonData.h"

namespace game {

namespace {

// Lets the screen flow run with fields left unset: a null object is skipped.
void Show(engine::GameObject* object, bool _show)
{
    if (object) object->SetActive(_show);
}

} // namespace

void CombatView::Start()
{
    OpenDeployUI();
    connections_.Add(CombatControl::CombatResult_Event.Connect<&CombatView::CombatControl_CombatResult_Event>(this));
}

// Hides the return button as well, which stays away until ReturnMenu shows it after the match.
void CombatView::OpenDeployUI()
{
    Show(planeFinder, true);
    Show(deployUI, true);
    if (gameCombatUI) Show(&gameCombatUI->gameObject(), false);
    Show(returnMenuButton, false);
}

void CombatView::OpenCombatUI()
{
    Show(planeFinder, false);
    Show(planeFinderCam, false);
    Show(deployUI, false);
    if (gameCombatUI) Show(&gameCombatUI->gameObject(), true);
}

void CombatView::DeployButton_Click()
{
    if (combatControl) combatControl->StartCombat();
    OpenCombatUI();
}

// Pausing here is paired with CloseSettings_Click, which resumes the combat; a new way of closing
// the settings has to resume it too.
void CombatView::OpenSettings_Click()
{
    if (combatControl) combatControl->PauseCombat(true);
    Show(settingsUI, true);
}

void CombatView::CloseSettings_Click()
{
    if (combatControl) combatControl->PauseCombat(false);
    Show(settingsUI, false);
}

void CombatView::ReturnMenu_Click() { engine::SceneManager::LoadScene(CommonData::SceneSetup::MAIN_MENU_SCENE); }

void CombatView::CombatControl_CombatResult_Event(const Payload* obj)
{
    // A payload that can't be read starts nothing. The delays run in a sequence, so this handler
    // doesn't wait for them.
    if (const auto result = CombatControl::CombatResult_Event.Read(obj)) StartSequence(ReturnMenu(result.get<0>()));
}

// Leaves the scene to the player: it only reveals the result and then the button, whose appearance
// comes RESULT_DELAY plus RETURN_BUTTON_DELAY after the event.
engine::Sequence CombatView::ReturnMenu(bool _victory)
{
    co_await engine::WaitForSeconds{RESULT_DELAY};
    Show(resultView, true);
    // The two icons get opposite values, so a win and a defeat are never shown together.
    Show(victoryIcon, _victory);
    Show(defeatIcon, !_victory);
    co_await engine::WaitForSeconds{RETURN_BUTTON_DELAY};
    Show(returnMenuButton, true);
}

void CombatView::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(planeFinder);
    map.Remap(planeFinderCam);
    map.Remap(combatControl);
    map.Remap(deployUI);
    map.Remap(gameCombatUI);
    map.Remap(settingsUI);
    map.Remap(resultView);
    map.Remap(victoryIcon);
    map.Remap(defeatIcon);
    map.Remap(returnMenuButton);
}

} // namespace game
