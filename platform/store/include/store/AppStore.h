// The phone stores the sandbox stands in for, and the standard module that picks one.
#pragma once

#include <string_view>

namespace store {

enum class AppStore { GooglePlay, AppleAppStore };

// "GooglePlay" or "AppleAppStore": the name receipts carry in their "Store" key.
std::string_view AppStoreName(AppStore store);

class StandardPurchasingModule final {
public:
    // The one module for the given store.
    static const StandardPurchasingModule& Instance(AppStore store);

    AppStore appStore() const { return appStore_; }

private:
    explicit StandardPurchasingModule(AppStore store)
        : appStore_(store)
    {
    }

    AppStore appStore_;
};

} // namespace store
