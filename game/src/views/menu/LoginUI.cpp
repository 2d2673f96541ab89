// The sign-in panel.
#include "game/views/menu/LoginUI.h"

#include "engine/core/Random.h"
#include "engine/platform/HostSettings.h"
#include "engine/scene/ReferenceMap.h"
#include "game/web/UserWebManager.h"

namespace game {

namespace {

// Runs the sign-in panel: it picks a random background, offers the login button that fits the
// platform, and swaps it for the play button once a login succeeds. A login click goes to
// UserWebManager, and the result returns through LoginComplete_Event. Pressing play raises
// StartGame_Event, which the main view answers by closing this panel and opening the menu.
void Show(engine::GameObject* object, bool _show)
{
    if (object) object->SetActive(_show);
}

bool SucceededIn(const Payload* obj)
{
    const auto outcome = UserWebManager::LoginComplete_Event.Read(obj);
    return outcome && outcome.get<0>();
}

} // namespace

void LoginUI::Start()
{
    SetupCharBg();
    SetupLoginButtons();
    connections_.Add(UserWebManager::LoginComplete_Event.Connect<&LoginUI::UserWebManager_LoginComplete_Event>(this));
}


void LoginUI::Open() { gameObject().SetActive(true); }

void LoginUI::Close() { gameObject().SetActive(false); }

void LoginUI::SetupCharBg()
{
    if (charList.empty() || !charBgImage) return;
    // The result is used directly as an index, so this relies on the upper bound being excluded:
    // three sprites need 0, 1 or 2. The empty list has already been turned away above.
    const int i = engine::Random::Range(0, static_cast<int>(charList.size()));
    charBgImage->sprite = charList[static_cast<std::size_t>(i)];
}

// On a platform that is neither of the two, both buttons are hidden, matching the case in
// LoginButton_Click that does nothing.
void LoginUI::SetupLoginButtons()
{
    const engine::RuntimePlatform platform = engine::Application::platform();
    Show(androidLoginButton, platform == engine::RuntimePlatform::Android);
    Show(iOSLoginButton, platform == engine::RuntimePlatform::IPhonePlayer);
}

void LoginUI::LoginButton_Click()
{
    switch (engine::Application::platform()) {
    case engine::RuntimePlatform::Android:
        UserWebManager::Get().OnLoginAndroidID();
        break;
    case engine::RuntimePlatform::IPhonePlayer:
        UserWebManager::Get().OnLoginIOSID();
        break;
    case engine::RuntimePlatform::Other:
        break;
    }
}

void LoginUI::StartGame_Click()
{
    if (StartGame_Event.HasSubscribers()) StartGame_Event.RaiseSignal();
}

void LoginUI::UserWebManager_LoginComplete_Event(const Payload* obj)
{
    // After a failed or unreadable result the login button stays, so the player can try again.
    if (!SucceededIn(obj)) return;
    Show(androidLoginButton, false);
    Show(iOSLoginButton, false);
    Show(playButton, true);
}

void LoginUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(androidLoginButton);
    map.Remap(iOSLoginButton);
    map.Remap(playButton);
    map.Remap(charBgImage);
}

} // namespace game
