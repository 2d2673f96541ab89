// The account page of the settings panel.
#include "game/views/menu/AccountSettingsUI.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"
#include "game/views/menu/MainView.h"
#include "game/web/UserWebManager.h"

namespace game {
namespace {

// A completion's message, or nothing when it carries none.
std::string MessageOf(const std::string* message) { return message ? *message : std::string(); }

} // namespace

// The click handlers below start a request and return at once; its result arrives later through
// one of these three events. Without the connections a request would leave the action buttons
// disabled, because the completion handlers are what call Busy(false) afterwards.
void AccountSettingsUI::Awake()
{
    connections_.Add(
        UserWebManager::RecoveryCodeComplete_Event.Connect<&AccountSettingsUI::UserWebManager_RecoveryCodeComplete_Event>(this),
        UserWebManager::RecoverAccountComplete_Event.Connect<&AccountSettingsUI::UserWebManager_RecoverAccountComplete_Event>(this),
        UserWebManager::DeleteAccountComplete_Event.Connect<&AccountSettingsUI::UserWebManager_DeleteAccountComplete_Event>(this));
}

// Resets the texts, the code field and the confirmation before the page is activated, so nothing
// from the previous visit is visible. keepOtherDevices is not reset: ShowKeepOther just writes the
// caption for the value it already has.
void AccountSettingsUI::Open()
{
    // A code is shown once: leaving the page takes it off the screen.
    if (codeLabel) codeLabel->text.clear();
    if (showCodeCaption) showCodeCaption->text = SHOW_CODE_TEXT;
    if (codeField) codeField->SetText("");
    if (confirmPanel) confirmPanel->SetActive(false);
    Status("");
    ShowKeepOther();
    Busy(false);
    gameObject().SetActive(true);
}

void AccountSettingsUI::Close() { gameObject().SetActive(false); }

// Clears the code for a page hidden by any route, not just Close. The event connections stay in
// place here, so a code that arrives while the page is hidden can still fill the label; Open
// clears it once more for that case.
void AccountSettingsUI::OnDisable()
{
    if (codeLabel) codeLabel->text.clear();
    if (showCodeCaption) showCodeCaption->text = SHOW_CODE_TEXT;
}

void AccountSettingsUI::ShowCode_Click()
{
    Status(FETCHING_TEXT);
    Busy(true);
    UserWebManager::Get().ShowRecoveryCode();
}

void AccountSettingsUI::ToggleKeepOther_Click()
{
    keepOtherDevices = !keepOtherDevices;
    ShowKeepOther();
}

void AccountSettingsUI::UseCode_Click()
{
    const std::string code = codeField ? codeField->text() : std::string();
    // Spaces and dashes count as separators, so an input such as "- -" is treated as empty and no
    // request is sent. A code that passes is handed on exactly as typed, separators included.
    if (code.find_first_not_of(" -") == std::string::npos) {
        Status(NO_CODE_TEXT);
        return;
    }
    Status(FETCHING_TEXT);
    Busy(true);
    UserWebManager::Get().RecoverAccount(code, keepOtherDevices);
}

void AccountSettingsUI::Delete_Click()
{
    Status("");
    if (confirmPanel) confirmPanel->SetActive(true);
}

void AccountSettingsUI::ConfirmDelete_Click()
{
    if (confirmPanel) confirmPanel->SetActive(false);
    Status(DELETING_TEXT);
    Busy(true);
    UserWebManager::Get().DeleteAccount();
}

void AccountSettingsUI::CancelDelete_Click()
{
    if (confirmPanel) confirmPanel->SetActive(false);
}

// The second value has two meanings: the recovery code when the first is true, the failure message
// when it is false. It must not reach codeLabel before the flag has been checked.
void AccountSettingsUI::UserWebManager_RecoveryCodeComplete_Event(const Payload* obj)
{
    Busy(false);
    const auto outcome = UserWebManager::RecoveryCodeComplete_Event.Read(obj);
    if (!outcome || !outcome.get<0>()) {
        Status(outcome ? outcome.get<1>() : std::string());
        return;
    }
    if (codeLabel) codeLabel->text = outcome.get<1>();
    if (showCodeCaption) showCodeCaption->text = NEW_CODE_TEXT;
    Status(CODE_HINT_TEXT);
}

void AccountSettingsUI::UserWebManager_RecoverAccountComplete_Event(const Payload* obj)
{
    Busy(false);
    const auto outcome = UserWebManager::RecoverAccountComplete_Event.Read(obj);
    if (!outcome || !outcome.get<0>()) {
        // An outcome that cannot be read gives an empty status, which also removes the fetching
        // text. The message is a pointer here and may be null, hence MessageOf.
        Status(outcome ? MessageOf(outcome.get<1>()) : std::string());
        return;
    }
    // The used code is removed only on success; after a failure it stays in the field so the
    // player can correct it.
    if (codeField) codeField->SetText("");
    Status(RECOVERED_TEXT);
}

void AccountSettingsUI::UserWebManager_DeleteAccountComplete_Event(const Payload* obj)
{
    Busy(false);
    const auto outcome = UserWebManager::DeleteAccountComplete_Event.Read(obj);
    if (!outcome || !outcome.get<0>()) {
        Status(outcome ? MessageOf(outcome.get<1>()) : std::string());
        return;
    }
    // The player is signed out: the menu starts over at the sign-in panel.
    if (mainView) mainView->OpenMainMenuScene();
}

void AccountSettingsUI::Status(const std::string& text)
{
    if (statusLabel) statusLabel->text = text;
}

void AccountSettingsUI::Busy(bool busy)
{
    for (engine::ui::Button* button : actionButtons)
        if (button) button->interactable = !busy;
}

void AccountSettingsUI::ShowKeepOther()
{
    if (keepOtherCaption) keepOtherCaption->text = keepOtherDevices ? KEEP_OTHER_TEXT : DROP_OTHER_TEXT;
}

void AccountSettingsUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(codeLabel);
    map.Remap(showCodeCaption);
    map.Remap(codeField);
    map.Remap(keepOtherCaption);
    map.Remap(statusLabel);
    map.Remap(confirmPanel);
    map.Remap(mainView);
    // Taken by reference to the pointer, so that a remap changes the array's element and not a
    // local copy.
    for (engine::ui::Button*& button : actionButtons) map.Remap(button);
}

} // namespace game
