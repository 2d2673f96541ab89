// An engine's store purchase service: the host installs a store in the engine's services, the
// game starts it.
#pragma once

#include "engine/core/Engine.h"
#include "store/ConfigurationBuilder.h"
#include "store/IStoreListener.h"
#include "store/SandboxStore.h"

namespace store {

class StorePurchasing final {
public:
    // Starts the engine's store (SandboxStore::Initialize). With none installed the listener
    // hears OnInitializeFailed(PurchasingUnavailable) in the next frame.
    static void Initialize(engine::Engine& engine, IStoreListener& listener, const ConfigurationBuilder& builder);

    // The store installed in the engine's services (`engine.services().Install(std::move(store))`),
    // or null.
    static SandboxStore* installed(engine::Engine& engine);
};

} // namespace store
