// The combat scene's root view: leads the player from finding a ground plane and deploying the
// fighters, through the fight with its HUD and the settings pause, to the result panel and back
// to the main menu.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"
#include "game/combat/CombatControl.h"
#include "game/common/CustomEvent.h"
#include "game/common/SubscribingComponent.h"
#include "game/views/combat/GameCombatUI.h"

namespace engine {
class ReferenceMap;
} // namespace engine

namespace game {

class CombatView final : public engine::ComponentBase<CombatView, SubscribingComponent> {
public:
    // Seconds from the match result to the result panel, and from the panel to its return button.
    static constexpr float RESULT_DELAY = 2.0f;
    static constexpr float RETURN_BUTTON_DELAY = 2.0f;

    engine::GameObject* planeFinder = nullptr;
    engine::GameObject* planeFinderCam = nullptr;
    CombatControl* combatControl = nullptr;
    engine::GameObject* deployUI = nullptr;
    GameCombatUI* gameCombatUI = nullptr; // shown and hidden through its object
    engine::GameObject* settingsUI = nullptr;
    engine::GameObject* resultView = nullptr;
    engine::GameObject* victoryIcon = nullptr;
    engine::GameObject* defeatIcon = nullptr;
    engine::GameObject* returnMenuButton = nullptr;

    // The deploy screen: plane finder and deploy panel; no HUD, no return button.
    void OpenDeployUI();
    // The fight: the plane finder, its camera object and the deploy panel go; the HUD shows.
    void OpenCombatUI();
    // Bound to the scene's buttons.
    void DeployButton_Click();
    void OpenSettings_Click();
    void CloseSettings_Click();
    void ReturnMenu_Click();
    // The result panel with the matching mark, then the return button.
    engine::Sequence ReturnMenu(bool _victory);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;

private:
    void CombatControl_CombatResult_Event(const Payload* obj);
};

} // namespace game
