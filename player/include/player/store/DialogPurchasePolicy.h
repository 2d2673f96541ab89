// The sandbox store's policy in the desktop host: start-up always succeeds, and each purchase
// is decided by the player in the purchase dialog (or by a script's store_next).
#pragma once

#include "player/store/PurchaseDialog.h"
#include "store/IPurchasePolicy.h"

namespace player {

class DialogPurchasePolicy final : public store::IPurchasePolicy {
public:
    explicit DialogPurchasePolicy(PurchaseDialog& dialog)
        : dialog_(dialog)
    {
    }

    void DecideStartup(StartupAnswer answer) override;
    void DecidePurchase(const store::PurchaseRequest& request, PurchaseAnswer answer) override;

    // The store's outcome for a dialog answer; an unknown failure reason fails as Unknown.
    static store::PurchaseOutcome ToOutcome(const player::PurchaseAnswer& answer);

private:
    PurchaseDialog& dialog_;
};

} // namespace player
