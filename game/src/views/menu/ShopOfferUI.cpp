// Offering the shop of the missing currency.
#include "game/views/menu/ShopOfferUI.h"

#include "engine/scene/ReferenceMap.h"
#include "engine/scene/Transform.h"
#include "game/views/menu/MainView.h"
#include "game/views/menu/SelectCharUI.h"
#include "game/web/UserWebManager.h"

namespace game {

// Turns a purchase that failed for lack of coins or gems into an offer to visit the matching shop.
// The completion event sets coins_, which picks both the label in ShowOffer and the shop opened by
// Offer_Click.
void ShopOfferUI::Start()
{
    connections_.Add(UserWebManager::BuyItemComplete_Event.Connect<&ShopOfferUI::UserWebManager_BuyItemComplete_Event>(this));
    ShowOffer(false);
}

void ShopOfferUI::ShowOffer(bool _show)
{
    if (offerButton) offerButton->SetActive(_show);
    if (offerLabel) offerLabel->text = coins_ ? COIN_OFFER_TEXT : GEM_OFFER_TEXT;
    if (closeButton) {
        engine::Transform& t = closeButton->transform();
        const engine::Vector3 at = t.localPosition();
        // Only x changes. With buttonsApart at 200 the close button moves to -100 beside the
        // offer, and returns to 0 when it stands alone.
        t.SetLocalPosition({_show ? -buttonsApart * 0.5f : 0.0f, at.y, at.z});
    }
}

void ShopOfferUI::UserWebManager_BuyItemComplete_Event(const Payload* obj)
{
    const auto outcome = UserWebManager::BuyItemComplete_Event.Read(obj);
    // A success or an unreadable payload leaves the message null, which hides the offer.
    const std::string* message = outcome && !outcome.get<0>() ? outcome.get<1>() : nullptr;
    const bool noCoins = message && message->starts_with(NO_COINS);
    const bool noGems = message && message->starts_with(NO_GEMS);
    // Written before ShowOffer reads it, and left alone when neither currency was short.
    if (noCoins || noGems) coins_ = noCoins;
    ShowOffer(noCoins || noGems);
}

void ShopOfferUI::Offer_Click()
{
    if (board) board->SetActive(false);
    if (mainView) mainView->OpenMainMenu();
    if (selectCharUI) {
        if (coins_) selectCharUI->OpenCoinShop();
        else selectCharUI->OpenGemShop();
    }
}

void ShopOfferUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(board);
    map.Remap(offerButton);
    map.Remap(offerLabel);
    map.Remap(closeButton);
    map.Remap(mainView);
    map.Remap(selectCharUI);
}

} // namespace game
