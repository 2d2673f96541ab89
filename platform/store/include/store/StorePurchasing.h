// The process's store purchase service: the host installs a store once, the game starts it.
#pragma once

#include <memory>

#include "store/ConfigurationBuilder.h"
#include "store/IStoreListener.h"
#include "store/SandboxStore.h"

namespace store {

class StorePurchasing final {
public:
    // Starts the installed store (SandboxStore::Initialize). With none installed the listener
    // hears OnInitializeFailed(PurchasingUnavailable) in the next frame.
    static void Initialize(IStoreListener& listener, const ConfigurationBuilder& builder);

    // Installs the store the game will reach; returns the one it replaces (null if none), which
    // the caller keeps alive for as long as anything still holds its controllers. Main thread only.
    static std::unique_ptr<SandboxStore> Install(std::unique_ptr<SandboxStore> store);
    static SandboxStore* installed();
};

} // namespace store
