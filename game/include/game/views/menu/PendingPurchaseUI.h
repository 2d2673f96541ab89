// What the loading overlay says while a store purchase waits for the store's approval: what is
// happening, and a button that lets the player go on playing. The store keeps the purchase;
// its outcome reaches the menu whenever it comes, as any purchase's does.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/common/CustomEvent.h"
#include "game/common/SubscribingComponent.h"

namespace game {

class PendingPurchaseUI final : public engine::ComponentBase<PendingPurchaseUI, SubscribingComponent> {
public:
    static constexpr const char* MESSAGE =
        "Your purchase is waiting for the store's approval. You can keep playing: it is added as soon as the store approves it.";

    engine::GameObject* loadingView = nullptr; // the overlay the notice lies on
    engine::GameObject* notice = nullptr;      // the message and its dismiss button

    // Bound to the notice's button: hides the notice and the overlay.
    void Dismiss_Click();

    // Payload: element 0 the product id.
    void IAPEconomyManager_PurchaseDeferred_Event(const Payload* obj);
    // A new purchase starts without an old notice.
    void UserWebManager_BuyItemStart_Event(const Payload* obj);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;
};

} // namespace game
