// The sign-in panel: the running platform's sign-in button, then the play button once a sign-in
// has succeeded, over a background picture drawn at random.
#pragma once

#include <vector>

#include "engine/resources/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/common/CustomEvent.h"
#include "game/common/IViewUI.h"
#include "game/common/SubscribingComponent.h"

namespace game {

class LoginUI final : public engine::ComponentBase<LoginUI, SubscribingComponent>, public IViewUI {
public:
    engine::GameObject* androidLoginButton = nullptr;
    engine::GameObject* iOSLoginButton = nullptr;
    // Hidden in the scene until a sign-in succeeds.
    engine::GameObject* playButton = nullptr;
    engine::ui::Image* charBgImage = nullptr;
    // The background pictures to draw from; with none the configured picture stays.
    std::vector<const engine::Sprite*> charList;

    // Raised by the play button; no payload.
    static inline EventChannel<LoginUI> StartGame_Event;

    void Open() override;
    void Close() override;
    void SetupCharBg();
    // Shows exactly the running platform's sign-in button; neither on another platform.
    void SetupLoginButtons();
    // Bound to both sign-in buttons: the device-id sign-in of the running platform.
    void LoginButton_Click();
    // Bound to the play button.
    void StartGame_Click();
    // Payload: element 0 bool, true on success.
    void UserWebManager_LoginComplete_Event(const Payload* obj);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;
};

} // namespace game
