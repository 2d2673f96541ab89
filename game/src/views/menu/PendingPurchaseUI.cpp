// The pending purchase notice.
#include "game/views/menu/PendingPurchaseUI.h"

#include "engine/scene/ReferenceMap.h"
#include "game/web/IAPEconomyManager.h"
#include "game/web/UserWebManager.h"

namespace game {

namespace {

// Shows a notice when a purchase is deferred and takes it down once the buying of an item starts.
// That start leaves the loading overlay alone, since a purchase is then under way, while
// dismissing the notice hides the overlay too, so the player can go on using the menu.
void Show(engine::GameObject* object, bool _show)
{
    if (object) object->SetActive(_show);
}

} // namespace

void PendingPurchaseUI::Start()
{
    connections_.Add(
        IAPEconomyManager::PurchaseDeferred_Event.Connect<&PendingPurchaseUI::IAPEconomyManager_PurchaseDeferred_Event>(this),
        UserWebManager::BuyItemStart_Event.Connect<&PendingPurchaseUI::UserWebManager_BuyItemStart_Event>(this));
}

void PendingPurchaseUI::IAPEconomyManager_PurchaseDeferred_Event(const Payload* obj)
{
    (void)obj;
    Show(notice, true);
}

void PendingPurchaseUI::UserWebManager_BuyItemStart_Event(const Payload* obj)
{
    (void)obj;
    Show(notice, false);
}

void PendingPurchaseUI::Dismiss_Click()
{
    Show(notice, false);
    Show(loadingView, false);
}

void PendingPurchaseUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(loadingView);
    map.Remap(notice);
}

} // namespace game
