// The store manager: sells the shop's real-money items through the phone's store and has every
// paid purchase validated by the backend, which grants the item. Every outcome is reported on
// PurchaseComplete_Event.
//
// A paid purchase is answered Pending to the store and finished only once the backend has
// answered, so a purchase whose validation never got through is offered again at the next start.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend_client/BackendError.h"
#include "game/common/CustomEvent.h"
#include "game/common/ManagerBase.h"
#include "game/managers/ManagerStartup.h"
#include "game/managers/UserManagerData.h"
#include "store/Decimal.h"
#include "store/IStoreListener.h"

namespace game {

class IAPEconomyManager final : public ManagerBase<IAPEconomyManager>, public store::IStoreListener {
public:
    static constexpr std::string_view kObjectName = "IAPEconomyManager";
    using CatalogItemData = UserManagerData::CatalogItemData;

    // Payload: element 0 bool, true when the backend accepted the receipt; on false element 1
    // the message to show (std::string).
    static inline EventChannel<IAPEconomyManager, bool, Maybe<std::string>> PurchaseComplete_Event;
    // A purchase waits for the store's approval; its outcome comes later on
    // PurchaseComplete_Event. Payload: element 0 the product id (std::string).
    static inline EventChannel<IAPEconomyManager, std::string> PurchaseDeferred_Event;
    // The backend granted a product, raised just before the PurchaseComplete_Event that reports
    // it: a payment that was pending completes after other purchases, so what it granted is
    // named here. Payload: element 0 the product id (std::string).
    static inline EventChannel<IAPEconomyManager, std::string> PurchaseGranted_Event;

    void Initialized() override;

    // Registers every record as a consumable store product and starts the store, once: nothing
    // while the store is started or still starting.
    void InitializePurchasing(const std::vector<std::shared_ptr<CatalogItemData>>& _items);
    // Starts the store purchase of one product, bound to the signed-in account. False with "IAP Service is not initialized!" in
    // error when the store has not started; nothing is raised then.
    bool BuyProductID(const std::string& productId, std::string* error = nullptr);
    // The store has started and handed over its controller.
    bool IsInitialized() const;

    // The price the backend is told: the localized price in hundredths, the fraction cut off
    // (1.99 gives 199, 0.999 gives 99). Nullopt when it does not fit a 64-bit number.
    static std::optional<std::int64_t> ValidationPrice(const store::Decimal& _localizedPrice);

    // The store's listener.
    void OnInitializeFailed(store::InitializationFailureReason error) override;
    store::PurchaseProcessingResult ProcessPurchase(store::PurchaseEventArgs e) override;
    void OnPurchaseFailed(store::Product* product, store::PurchaseFailureReason failureReason) override;
    void OnPurchaseDeferred(store::Product& product) override;
    void OnInitialized(store::IStoreController& controller, store::IExtensionProvider& extensions) override;

protected:
    // The controller belongs to the store of this engine's run; a later engine starts afresh.
    void OnDestroy() override;

private:
    // Which validation answer ends a purchase: the backend looked at the receipt and refused it.
    // Any other failure (transport, busy or broken service, no session) keeps it for a retry.
    static bool IsFinalRefusal(const backend_client::BackendError& error);

    // A purchase sent for validation, finished at the store once the backend has answered.
    struct PendingValidation {
        store::IStoreController* controller = nullptr;
        store::Product* product = nullptr;
        std::string transactionID;
        // Copied: the product itself is the store's and may be gone with an earlier start's store.
        std::string productId;
    };
    void ValidationSuccess(const PendingValidation& pending);
    void ValidationError(const PendingValidation& pending, const backend_client::BackendError& error);
    void FinishPurchase(const PendingValidation& pending);
    // Reports a purchase that can't be validated; the store may finish it.
    store::PurchaseProcessingResult Refuse(const std::string& message);

    static inline store::IStoreController* m_StoreController = nullptr;
    bool starting_ = false;

    friend void RegisterManagerStartupHooks(engine::Engine& engine);
    static void Init();
};

} // namespace game
