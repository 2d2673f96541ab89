// The menu scene's root view: decides which of the scene's panels is visible, from sign-in
// through the menu to the arena choice, shows the loading overlay and the feedback board around
// the web manager's work, and leaves for the combat or photo scene.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"
#include "game/common/CustomEvent.h"
#include "game/common/SubscribingComponent.h"

namespace game {

class LoginUI;
class ModelContainerUI;
class SelectCharUI;
class TopInfoMenuUI;

class MainView final : public engine::ComponentBase<MainView, SubscribingComponent> {
public:
    engine::GameObject* loadingView = nullptr;
    LoginUI* loginViewUI = nullptr;
    TopInfoMenuUI* topInfoMenuUI = nullptr;
    SelectCharUI* selectCharUI = nullptr;
    engine::GameObject* selectARTypeUI = nullptr;
    ModelContainerUI* modelContainerUI = nullptr;
    engine::GameObject* feedbackBoard = nullptr;
    engine::ui::Label* feedbackText = nullptr;

    // The menu for a signed-in player, the sign-in panel otherwise.
    void Setup();
    void OpenMainMenu();
    void OpenARTypeView();
    void ShowHideLoading(bool _show);
    void OpenFeedbackBoard(const std::string& _message);
    void OpenMainMenuScene();
    void OpenCombatScene();
    void OpenPhotoScene();
    void OpenCombatView();
    // Bound to the arena-type panel's two choices.
    void SelectIndoorMode_Click();
    void SelectOutdoorMode_Click();

    void UserWebManager_LoginStart_Event(const Payload* obj);
    void UserWebManager_LoginComplete_Event(const Payload* obj);
    void UserWebManager_BuyItemStart_Event(const Payload* obj);
    // Payload: element 0 bool; on false element 1 the message for the feedback board.
    void UserWebManager_BuyItemComplete_Event(const Payload* obj);
    void UserManager_SetupCombatChar_Event(const Payload* obj);
    void LoginUI_StartGame_Event(const Payload* obj);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;
};

} // namespace game
