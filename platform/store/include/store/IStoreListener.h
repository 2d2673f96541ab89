// The game's side of the store: every call arrives on the engine's main thread during a frame.
#pragma once

#include "store/IExtensionProvider.h"
#include "store/IStoreController.h"
#include "store/InitializationFailureReason.h"
#include "store/PurchaseEventArgs.h"
#include "store/PurchaseFailureReason.h"

namespace store {

class IStoreListener {
public:
    virtual ~IStoreListener() = default;

    // The store could not start; a later Initialize may try again.
    virtual void OnInitializeFailed(InitializationFailureReason error) = 0;
    // A purchase has been paid and its receipt is on the product.
    virtual PurchaseProcessingResult ProcessPurchase(PurchaseEventArgs e) = 0;
    // A purchase did not go through; product is the one asked for.
    virtual void OnPurchaseFailed(Product* product, PurchaseFailureReason failureReason) = 0;
    // A purchase waits for an approval outside the app (a bank, a parent): its outcome comes
    // later through ProcessPurchase or OnPurchaseFailed. Nothing to do by default.
    virtual void OnPurchaseDeferred(Product& product) { (void)product; }
    // The store has started; controller and extensions stay valid while the store is installed.
    virtual void OnInitialized(IStoreController& controller, IExtensionProvider& extensions) = 0;
};

} // namespace store
