// The menu scene's flow.
#include "game/views/menu/MainView.h"

#include "engine/core/Engine.h"
#include "engine/scene/ReferenceMap.h"
#include "game/common/CommonData.h"
#include "game/components/ui/ModelContainerUI.h"
#include "game/managers/UserManager.h"
#include "game/views/menu/LoginUI.h"
#include "game/views/menu/SelectCharUI.h"
#include "game/views/menu/TopInfoMenuUI.h"
#include "game/web/UserWebManager.h"

namespace game {

namespace {

using CommonData::CombatType;
using CommonData::SceneSetup;

void Show(engine::GameObject* object, bool _show)
{
    if (object) object->SetActive(_show);
}

} // namespace

// Connects the handlers before Setup opens the first panel, so an event raised while that panel
// opens is not missed. From then on the menu moves by events: a started game opens the character
// screen, and a character set up for combat opens the AR type choice.
void MainView::Start()
{
    connections_.Add(
        UserWebManager::LoginStart_Event.Connect<&MainView::UserWebManager_LoginStart_Event>(this),
        UserWebManager::LoginComplete_Event.Connect<&MainView::UserWebManager_LoginComplete_Event>(this),
        UserWebManager::BuyItemStart_Event.Connect<&MainView::UserWebManager_BuyItemStart_Event>(this),
        UserWebManager::BuyItemComplete_Event.Connect<&MainView::UserWebManager_BuyItemComplete_Event>(this),
        UserManager::SetupCombatChar_Event.Connect<&MainView::UserManager_SetupCombatChar_Event>(this),
        LoginUI::StartGame_Event.Connect<&MainView::LoginUI_StartGame_Event>(this));
    Setup();
}

// A player who is already logged in skips the sign-in panel, for example when the menu scene is
// loaded again after a match.
void MainView::Setup()
{
    if (UserManager::Get().IsPlayerLogged())
        OpenMainMenu();
    else if (loginViewUI)
        loginViewUI->Open();
}

// Reached both from Setup and from the sign-in panel's start signal, so it closes whatever may be
// open, the login panel and the AR type choice, before showing the header, the character screen
// and the model.
void MainView::OpenMainMenu()
{
    if (loginViewUI) loginViewUI->Close();
    Show(selectARTypeUI, false);
    if (topInfoMenuUI) topInfoMenuUI->Open();
    if (selectCharUI) selectCharUI->Open();
    if (modelContainerUI) modelContainerUI->ShowHideModel(true);
}

// The counterpart of OpenMainMenu for the character screen and its model. The top header is left
// as it is.
void MainView::OpenARTypeView()
{
    if (selectCharUI) selectCharUI->Close();
    Show(selectARTypeUI, true);
    if (modelContainerUI) modelContainerUI->ShowHideModel(false);
}

void MainView::ShowHideLoading(bool _show) { Show(loadingView, _show); }

void MainView::OpenFeedbackBoard(const std::string& _message)
{
    if (feedbackText) feedbackText->text = _message;
    Show(feedbackBoard, true);
}

void MainView::OpenMainMenuScene() { engine::SceneManager::LoadScene(SceneSetup::MAIN_MENU_SCENE); }

void MainView::OpenCombatScene() { engine::SceneManager::LoadScene(SceneSetup::COMBAT_SCENE); }

void MainView::OpenPhotoScene() { engine::SceneManager::LoadScene(SceneSetup::PHOTO_SCENE); }

void MainView::OpenCombatView() { OpenCombatScene(); }

void MainView::SelectIndoorMode_Click()
{
    // Stored before the scene load because this view belongs to the menu scene; the choice has to
    // be in UserManager for the combat scene to find it.
    UserManager::Get().combatType = CombatType::INDOOR;
    OpenCombatScene();
}

void MainView::SelectOutdoorMode_Click()
{
    UserManager::Get().combatType = CombatType::OUTDOOR;
    OpenCombatScene();
}

void MainView::UserWebManager_LoginStart_Event(const Payload* obj)
{
    (void)obj;
    ShowHideLoading(true);
}

// The overlay goes down whatever the result was. The payload is not examined here; LoginUI reads
// the same event and decides whether the play button appears.
void MainView::UserWebManager_LoginComplete_Event(const Payload* obj)
{
    (void)obj;
    ShowHideLoading(false);
}

void MainView::UserWebManager_BuyItemStart_Event(const Payload* obj)
{
    (void)obj;
    ShowHideLoading(true);
}

void MainView::UserWebManager_BuyItemComplete_Event(const Payload* obj)
{
    const auto outcome = UserWebManager::BuyItemComplete_Event.Read(obj);
    // The board is for a purchase that is known to have failed. A result that cannot be read opens
    // no board, but the overlay raised by BuyItemStart_Event is still lowered below, so the menu
    // does not stay covered.
    if (outcome && !outcome.get<0>()) {
        const std::string* message = outcome.get<1>();
        // A failure may carry no message; the board then opens with empty text.
        OpenFeedbackBoard(message ? *message : std::string());
    }
    ShowHideLoading(false);
}

void MainView::UserManager_SetupCombatChar_Event(const Payload* obj)
{
    (void)obj;
    OpenARTypeView();
}

void MainView::LoginUI_StartGame_Event(const Payload* obj)
{
    (void)obj;
    OpenMainMenu();
}

void MainView::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(loadingView);
    map.Remap(loginViewUI);
    map.Remap(topInfoMenuUI);
    map.Remap(selectCharUI);
    map.Remap(selectARTypeUI);
    map.Remap(modelContainerUI);
    map.Remap(feedbackBoard);
    map.Remap(feedbackText);
}

} // namespace game
