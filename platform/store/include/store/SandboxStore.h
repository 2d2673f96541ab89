// The sandbox phone store: starts up, sells the products of its own product list, signs
// receipts with its private key and keeps purchases the app has not finished, across restarts.
// Every listener call is posted to the engine's main thread and arrives during a later frame.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "store/ConfigurationBuilder.h"
#include "store/IPurchasePolicy.h"
#include "store/IStoreListener.h"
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

private:
    class Session;
    friend class Session;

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
};

} // namespace store
