// Store names and the two standard modules.
#include "store/AppStore.h"

namespace store {

// Gives each store its name and hands out one shared purchasing module per store.
std::string_view AppStoreName(AppStore store)
{
    switch (store) {
    case AppStore::GooglePlay: return "GooglePlay";
    case AppStore::AppleAppStore: return "AppleAppStore";
    }
    // Reached only by a value outside the enumerators.
    return "GooglePlay";
}

const StandardPurchasingModule& StandardPurchasingModule::Instance(AppStore store)
{
    // Built once, so the returned reference stays valid between calls.
    static const StandardPurchasingModule googlePlay(AppStore::GooglePlay);
    static const StandardPurchasingModule appStore(AppStore::AppleAppStore);
    return store == AppStore::GooglePlay ? googlePlay : appStore;
}

} // namespace store
