// The settings panel's account page: shows a recovery code for the account (a new one replaces
// the old), takes a code shown on another phone to move that account here, and deletes the
// account after the player confirms. Answers arrive from the web manager's account events.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "game/common/CustomEvent.h"
#include "game/common/IViewUI.h"
#include "game/common/SubscribingComponent.h"

namespace game {

class MainView;

class AccountSettingsUI final : public engine::ComponentBase<AccountSettingsUI, SubscribingComponent>, public IViewUI {
public:
    // Texts the page shows; plain words for the player.
    static constexpr const char* SHOW_CODE_TEXT = "SHOW RECOVERY CODE";
    static constexpr const char* NEW_CODE_TEXT = "SHOW A NEW CODE";
    static constexpr const char* CODE_HINT_TEXT =
        "Write this code down. It moves your account to another phone, once. A new code replaces it.";
    static constexpr const char* FETCHING_TEXT = "One moment...";
    static constexpr const char* CODE_PLACEHOLDER_TEXT = "Type a recovery code";
    static constexpr const char* NO_CODE_TEXT = "Type the recovery code from your other phone first.";
    static constexpr const char* KEEP_OTHER_TEXT = "OTHER PHONES: KEEP";
    static constexpr const char* DROP_OTHER_TEXT = "OTHER PHONES: SIGN OUT";
    static constexpr const char* RECOVERED_TEXT = "Your account is on this phone now.";
    static constexpr const char* CONFIRM_TEXT =
        "Delete your account for good? Your characters, coins and gems will be gone, and this cannot be undone.";
    static constexpr const char* DELETING_TEXT = "Deleting your account...";

    engine::ui::Label* codeLabel = nullptr;
    engine::ui::Label* showCodeCaption = nullptr;
    engine::ui::InputField* codeField = nullptr;
    engine::ui::Label* keepOtherCaption = nullptr;
    engine::ui::Label* statusLabel = nullptr;
    // The question and its two answers, shown only while asking.
    engine::GameObject* confirmPanel = nullptr;
    // Reloads the menu once the account is deleted, which brings back the sign-in panel.
    MainView* mainView = nullptr;
    // The buttons that ask the backend something; not usable while an answer is awaited.
    std::vector<engine::ui::Button*> actionButtons;

    // Whether the phones that already have the recovered account keep it.
    bool keepOtherDevices = true;

    // Shows the page afresh: no code, no message, the question closed.
    void Open() override;
    void Close() override;

    void ShowCode_Click();
    void ToggleKeepOther_Click();
    void UseCode_Click();
    void Delete_Click();
    void ConfirmDelete_Click();
    void CancelDelete_Click();

    // Payload of each: element 0 bool; element 1 the code (true) or the message (false).
    void UserWebManager_RecoveryCodeComplete_Event(const Payload* obj);
    // Payload of each: element 0 bool; on false element 1 the message.
    void UserWebManager_RecoverAccountComplete_Event(const Payload* obj);
    void UserWebManager_DeleteAccountComplete_Event(const Payload* obj);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    // Subscribed from its creation until the page goes, so an answer that lands before the page
    // first ran or after the player closed it still takes effect.
    void Awake() override;
    // Hidden with the settings panel or on its own: the code leaves the screen.
    void OnDisable() override;

private:
    void Status(const std::string& text);
    void Busy(bool busy);
    void ShowKeepOther();
};

} // namespace game
