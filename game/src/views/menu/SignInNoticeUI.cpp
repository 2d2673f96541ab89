// The failed sign-in's notice.
#include "game/views/menu/SignInNoticeUI.h"

#include "engine/scene/ReferenceMap.h"
#include "game/views/menu/LoginUI.h"
#include "game/web/UserWebManager.h"

namespace game {

// Shows the notice when a sign-in fails and hides it as soon as another one starts, whether from
// TryAgain_Click or elsewhere. Both changes are driven by the web manager's login events.
void SignInNoticeUI::Start()
{
    connections_.Add(UserWebManager::LoginStart_Event.Connect<&SignInNoticeUI::UserWebManager_LoginStart_Event>(this),
        UserWebManager::LoginComplete_Event.Connect<&SignInNoticeUI::UserWebManager_LoginComplete_Event>(this));
}

void SignInNoticeUI::TryAgain_Click()
{
    if (notice) notice->SetActive(false);
    if (login) login->LoginButton_Click();
}

void SignInNoticeUI::UserWebManager_LoginStart_Event(const Payload* obj)
{
    (void)obj;
    if (notice) notice->SetActive(false);
}

void SignInNoticeUI::UserWebManager_LoginComplete_Event(const Payload* obj)
{
    const auto outcome = UserWebManager::LoginComplete_Event.Read(obj);
    // A payload that can't be read counts as a failure, so only a confirmed success keeps the
    // notice hidden.
    if (notice) notice->SetActive(!(outcome && outcome.get<0>()));
}

void SignInNoticeUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(notice);
    map.Remap(login);
}

} // namespace game
