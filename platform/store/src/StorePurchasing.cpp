// The installed store.
#include "store/StorePurchasing.h"

#include "engine/core/Engine.h"

namespace store {
namespace {

std::unique_ptr<SandboxStore>& Slot()
{
    static std::unique_ptr<SandboxStore> installed;
    return installed;
}

} // namespace

void StorePurchasing::Initialize(IStoreListener& listener, const ConfigurationBuilder& builder)
{
    if (SandboxStore* store = Slot().get()) return store->Initialize(listener, builder);
    if (!engine::Engine::HasCurrent()) return; // no frame will ever come to answer in
    engine::Engine& engine = engine::Engine::Current();
    engine.log().Write(engine::LogLevel::Error, "Sandbox store: no store is installed; purchasing is unavailable");
    IStoreListener* target = &listener;
    engine.mainThreadPoster().Post([target] { target->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable); });
}

std::unique_ptr<SandboxStore> StorePurchasing::Install(std::unique_ptr<SandboxStore> store)
{
    std::swap(Slot(), store);
    return store;
}

SandboxStore* StorePurchasing::installed() { return Slot().get(); }

} // namespace store
