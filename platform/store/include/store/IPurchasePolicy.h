// Who decides what the store does: a script in tests, the player's dialog in the desktop host.
#pragma once

#include <functional>
#include <string>

#include "store/AppStore.h"
#include "store/PurchaseOutcome.h"

namespace store {

// A copy of what the player is asked to pay for, so that an answer may come from another
// thread or a later frame.
struct PurchaseRequest {
    AppStore appStore = AppStore::GooglePlay;
    std::string productId;
    std::string storeSpecificId;
    std::string localizedTitle;
    std::string localizedPriceString;
    // What the product gives, as the store describes it to the player ("1,000 coins").
    std::string localizedDescription;
};

class IPurchasePolicy {
public:
    // Safe to call from any thread, at once or later; the store tells the app in a later frame.
    using StartupAnswer = std::function<void(StartupOutcome)>;
    // As StartupAnswer. May be called with Pending and then again with the final outcome;
    // answers after the final one are ignored. An approval is journalled inside the call, so a
    // purchase paid for is never lost to a crash before the app hears of it.
    using PurchaseAnswer = std::function<void(PurchaseOutcome)>;

    virtual ~IPurchasePolicy() = default;

    // Whether a start-up succeeds.
    virtual void DecideStartup(StartupAnswer answer) = 0;
    // The outcome of one purchase.
    virtual void DecidePurchase(const PurchaseRequest& request, PurchaseAnswer answer) = 0;
};

} // namespace store
