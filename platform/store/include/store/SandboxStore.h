// The sandbox phone store: starts up, sells the products of its own product list, signs
// receipts with its private key and keeps purchases the app has not finished, across restarts.
// Every listener call is posted to the engine's main thread and arrives during a later frame.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "store/ConfigurationBuilder.h"
#include "store/IPurchasePolicy.h"
#include "store/IStoreListener.h"
#include "store/ReceiptSigner.h"
#include "store/StoreSettings.h"
#include "store/TransactionJournal.h"

namespace engine {
class Engine;
}

namespace store {

class SandboxStore final {
public:
    SandboxStore(StoreSettings settings, std::unique_ptr<IPurchasePolicy> policy, engine::MainThreadPoster mainThread);
    // Settings from the engine's host settings; callbacks on the engine's main thread.
    static std::unique_ptr<SandboxStore> ForEngine(engine::Engine& engine, std::unique_ptr<IPurchasePolicy> policy);
    ~SandboxStore();
    SandboxStore(const SandboxStore&) = delete;
    SandboxStore& operator=(const SandboxStore&) = delete;

    // Starts a store for the builder's products; the listener hears OnInitialized or
    // OnInitializeFailed in a later frame, never inside this call. The listener, and the controller
    // it is handed, must not outlive this store.
    void Initialize(IStoreListener& listener, const ConfigurationBuilder& builder);

    IPurchasePolicy& policy() { return *policy_; }
    const StoreSettings& settings() const { return settings_; }

    // Where the store's own signed messages to the game's backend go, as the operation and its
    // request document: refund and cancellation notices ("ProcessStoreNotification") and the
    // voided-purchases list ("SweepVoidedPurchases"). Unset, they are logged and dropped.
    using BackendMessenger = std::function<void(std::string operation, std::string requestJson)>;
    void SetBackendMessenger(BackendMessenger messenger) { messenger_ = std::move(messenger); }

    // Like the real stores, a purchase the app has not finished within this much store time is refunded,
    // and a payment still pending then is cancelled.
    static constexpr std::chrono::hours kAcknowledgeDeadline{3 * 24};
    // The store's clock in ms since the epoch: the system's, plus what AdvanceClock added.
    std::int64_t NowMs() const;
    // Moves the store's clock on and does what fell due (refunds, cancellations), telling the
    // backend and the app. Main thread only, as the rest below.
    void AdvanceClock(std::chrono::milliseconds by);

    // The product ids of the payments still pending, oldest first.
    std::vector<std::string> PendingPayments() const;
    // Ends the oldest pending payment with this outcome: approved, the app hears ProcessPurchase
    // with the paid receipt; otherwise it hears OnPurchaseFailed and the backend a cancellation.
    // False when no payment is pending.
    bool ResolvePending(PurchaseOutcome outcome);

    // Refunds a purchase the store was paid for (the newest when transactionId is empty): it is
    // no longer offered to the app, joins the voided list, and the backend is told. False when
    // there is no such purchase or it was refunded already.
    bool Refund(const std::string& transactionId = {});
    // Sends the backend the signed list of every purchase voided so far, for its sweep.
    void SendVoidedPurchases();

private:
    class Session;
    friend class Session;

    // A purchase the store was paid for, as its servers remember it.
    struct PaidPurchase {
        AppStore appStore = AppStore::GooglePlay;
        std::string productId;
        std::string transactionId;
        std::string purchaseToken;
        bool refunded = false;
    };
    // Signs and sends one message of this store; false when it could not be signed.
    bool SendSigned(AppStore store, const char* operation, const char* documentKey, const std::string& document);
    void Notify(AppStore store, std::string_view type, const std::string& transactionId, const std::string& token);
    const ReceiptSigner* Signer(AppStore store);
    void Remember(PaidPurchase purchase);

    bool Post(std::function<void()> callback) const;
    TransactionJournal& journal();
    bool Busy(AppStore store, const std::string& productId);

    StoreSettings settings_;
    std::unique_ptr<IPurchasePolicy> policy_;
    engine::MainThreadPoster mainThread_;
    // Posted callbacks and policy answers hold a weak reference: once the store is gone they do nothing.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
    // Shared with policy answers, which journal an approval on whatever thread they arrive.
    std::shared_ptr<TransactionJournal> journal_;
    bool journalLoaded_ = false;
    // Purchases asked of the policy and not yet finally answered, by store and product id.
    std::set<std::pair<AppStore, std::string>> inFlight_;
    std::vector<std::unique_ptr<Session>> sessions_;
    // Added to the system clock; shared with answers arriving on other threads.
    std::shared_ptr<std::atomic<std::int64_t>> clockOffsetMs_ = std::make_shared<std::atomic<std::int64_t>>(0);
    BackendMessenger messenger_;
    std::vector<PaidPurchase> paid_;
    std::map<AppStore, std::shared_ptr<const ReceiptSigner>> signers_;
};

} // namespace store
