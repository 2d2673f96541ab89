// When a purchase fails for want of coins or gems, the feedback board that says so also offers
// the shop that sells them: a button beside the board's own, which closes the board and opens
// that shop on the selection screen.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/common/CustomEvent.h"
#include "game/common/SubscribingComponent.h"

namespace game {

class MainView;
class SelectCharUI;

class ShopOfferUI final : public engine::ComponentBase<ShopOfferUI, SubscribingComponent> {
public:
    static constexpr const char* COIN_OFFER_TEXT = "GET COINS";
    static constexpr const char* GEM_OFFER_TEXT = "GET GEMS";
    // How the service words the refusal, per currency.
    static constexpr const char* NO_COINS = "Not enough coins";
    static constexpr const char* NO_GEMS = "Not enough gems";

    engine::GameObject* board = nullptr;            // the feedback board
    engine::GameObject* offerButton = nullptr;      // shown with a refusal for want of money
    engine::ui::Label* offerLabel = nullptr;
    engine::ui::RectTransform* closeButton = nullptr; // moved aside while the offer shows
    float buttonsApart = 0.0f;                      // between the two buttons' centres
    MainView* mainView = nullptr;
    SelectCharUI* selectCharUI = nullptr;

    // Bound to the offer: closes the board and opens the shop of the missing currency.
    void Offer_Click();

    // Payload: element 0 success; on false element 1 the message the board shows.
    void UserWebManager_BuyItemComplete_Event(const Payload* obj);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;

private:
    void ShowOffer(bool _show);

    bool coins_ = true; // which shop the offer opens
};

} // namespace game
