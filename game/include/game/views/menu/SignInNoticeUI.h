// What the sign-in panel says when a sign-in fails: the game could not reach its servers, with
// a button that tries again. The sign-in panel's own buttons stay as they are.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/common/CustomEvent.h"
#include "game/common/SubscribingComponent.h"

namespace game {

class LoginUI;

class SignInNoticeUI final : public engine::ComponentBase<SignInNoticeUI, SubscribingComponent> {
public:
    static constexpr const char* MESSAGE = "Could not reach the game's servers. Check your connection and try again.";
    static constexpr const char* TRY_AGAIN_TEXT = "TRY AGAIN";

    engine::GameObject* notice = nullptr; // the message and its button
    LoginUI* login = nullptr;             // whose sign-in the button starts again

    // Bound to the notice's button: hides the notice and signs in again.
    void TryAgain_Click();

    // A new sign-in starts without the old notice.
    void UserWebManager_LoginStart_Event(const Payload* obj);
    // Payload: element 0 true on success; a failure shows the notice.
    void UserWebManager_LoginComplete_Event(const Payload* obj);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;
};

} // namespace game
