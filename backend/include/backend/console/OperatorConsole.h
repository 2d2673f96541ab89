// The operators' console: sign-in, finding a player, a player's money and items, support
// actions with their audit log, the catalog and the server's metrics, as JSON operations on the
// service's own database. Cookies, pages and listening are the server's; this is the core.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backend/Service.h"

namespace backend::console {

enum class Role { Viewer, Support };
std::string_view RoleName(Role role);
std::optional<Role> ParseRole(std::string_view name);

struct ConsoleRequest {
    std::string_view method;
    // The path below /console/api/, without the query: "players/4f2a/ledger".
    std::string_view path;
    // The raw query string (a=1&b=2), percent-encoded.
    std::string_view query;
    std::string_view body;
    // From the session cookie, and from the CSRF header that every change must carry.
    std::string_view sessionToken;
    std::string_view csrfToken;
    // Where the call came from, as the browser says: every change (and a sign-in) must come
    // from the console's own page, by Sec-Fetch-Site "same-origin" or an Origin naming Host.
    std::string_view origin = {};
    std::string_view fetchSite = {};
    std::string_view host = {};
    std::string_view contentType = {};
    // The page's key for one change; the same change sent again with it is answered, not made.
    std::string_view idempotencyKey = {};
    // The client's address, for sign-in throttling and the audit log.
    std::string_view clientAddress = {};
};

struct ConsoleResponse {
    int status = 200;
    std::string body;
    // Set when a sign-in succeeded: the token for the session cookie.
    std::optional<std::string> newSession;
    // Set when the session ended: clear the cookie.
    bool endSession = false;
    // Set on a throttled sign-in: when to try again.
    int retryAfterSeconds = 0;
};

class OperatorConsole {
public:
    // The server's metrics in its text format, for the dashboard.
    using MetricsSource = std::function<std::string()>;

    // A console on the service's own database and title; the service must outlive it.
    static std::unique_ptr<OperatorConsole> Create(Service& service, MetricsSource metrics);
    virtual ~OperatorConsole() = default;

    // One console operation; never throws.
    virtual ConsoleResponse Handle(const ConsoleRequest& request) = 0;

    // Makes an operator, or gives an existing one a new password and role. False with a message
    // when the name or password is unusable.
    virtual bool AddOperator(std::string_view name, Role role, std::string_view password, std::string* error) = 0;
};

} // namespace backend::console
