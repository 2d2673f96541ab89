// The game backend service: accounts, sessions, wallet, inventory, catalog, purchases and
// store receipts, on an SQLite database. Every operation is reached through Handle, which is
// safe to call from many threads at once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backend/Response.h"
#include "backend/ServiceSettings.h"
#include "backend/TitleData.h"

namespace backend {

// Where a call comes from, as far as its transport knows.
struct CallOrigin {
    // The title the call is made under (sessions, accounts, device links and purchases belong to
    // one); empty: the production title of the settings.
    std::string_view titleId;
    // The client's network address; empty for a call that came over no network.
    std::string_view clientAddress;
};

class Service {
public:
    // Loads the title file and the store keys and opens (or creates) the database; null with
    // a message when any of them is unusable.
    static std::unique_ptr<Service> Create(const ServiceSettings& settings, std::string* error);
    virtual ~Service() = default;

    // Runs one operation ("LoginWithAndroidDeviceID", "LoginWithIOSDeviceID",
    // "GetUserInventory", "GetCatalogItems", "PurchaseItem", "ValidateGooglePlayPurchase",
    // "ValidateIOSReceipt", "StartMatch", "PlayRound", ...) on a JSON request. Every operation but the two sign-ins and the
    // stores' own signed messages ("ProcessStoreNotification", "SweepVoidedPurchases") needs the
    // session ticket that a sign-in returned under the same title. Never throws.
    virtual Response Handle(std::string_view operation, std::string_view requestJson, std::string_view sessionTicket,
                            const CallOrigin& origin) = 0;
    // A call under the production title from no network address.
    Response Handle(std::string_view operation, std::string_view requestJson, std::string_view sessionTicket)
    {
        return Handle(operation, requestJson, sessionTicket, CallOrigin{});
    }

    virtual const TitleData& title() const = 0;

    // The names Handle answers, for a transport that gives each operation a route of its own.
    virtual std::vector<std::string> OperationNames() const = 0;

    // True when the database answers a trivial query now (a readiness probe). Never throws.
    virtual bool Ready() = 0;

    // How many database connections the service holds, and how many of them calls are using.
    struct PoolUse {
        int inUse = 0;
        int open = 0;
        int capacity = 0;
    };
    virtual PoolUse DatabasePoolUse() = 0;
};

// The entity type of a player account.
inline constexpr std::string_view kPlayerEntityType = "title_player_account";

} // namespace backend
