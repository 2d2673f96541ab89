// The engine's store.
#include "store/StorePurchasing.h"

namespace store {

// Passes initialization to the installed sandbox store or, when there is none, logs an error and
// posts the failure to the listener.
void StorePurchasing::Initialize(engine::Engine& engine, IStoreListener& listener, const ConfigurationBuilder& builder)
{
    if (SandboxStore* store = installed(engine)) return store->Initialize(listener, builder);
    engine.log().Write(engine::LogLevel::Error, "Sandbox store: no store is installed; purchasing is unavailable");
    // The posted task holds a bare pointer, so the listener must outlive it.
    IStoreListener* target = &listener;
    engine.mainThreadPoster().Post([target] { target->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable); });
}

SandboxStore* StorePurchasing::installed(engine::Engine& engine) { return engine.services().Find<SandboxStore>(); }

} // namespace store
