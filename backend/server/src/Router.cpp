// Paths match exactly (a query string is ignored); a known path asked with another method is
// told which methods it takes.
#include "server/Router.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "protocol/Envelope.h"

namespace server {

// Finds the route for a method and path, or builds the refusal to send instead. Find tries the
// exact paths first, then the prefixes, and returns either a pointer to a stored route or a JSON
// error reply made by ErrorReply. Routes are to be added before Find's results are used: adding
// one later can move the stored routes and leave such a pointer dangling.
RouteReply ErrorReply(ErrorCode code, std::string_view message)
{
    return ErrorReply(protocol::HttpStatusOf(code), code, message);
}

RouteReply ErrorReply(unsigned status, ErrorCode code, std::string_view message)
{
    nlohmann::ordered_json json;
    json[protocol::field::Error] = protocol::ErrorCodeName(code);
    json[protocol::field::ErrorMessage] = message;
    json[protocol::field::ErrorDetails] = nlohmann::ordered_json::object();
    RouteReply reply;
    reply.status = status;
    // Compact output; invalid UTF-8 in the message is replaced, where the default handler would
    // throw.
    reply.body = json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    reply.errorCode = std::string(protocol::ErrorCodeName(code));
    return reply;
}

void Router::Add(http::verb method, std::string path, Route route)
{
    // Methods of one path are kept in the order added, and Find takes the first that matches, so
    // adding the same method twice leaves the first in force.
    routes_[std::move(path)].emplace_back(method, std::move(route));
}

void Router::AddPrefix(std::string prefix, Route route)
{
    prefixes_.emplace_back(std::move(prefix), std::move(route));
    // Longest first, so that Find's first match is the most specific: /a/b/ is tried before /a/.
    std::sort(prefixes_.begin(), prefixes_.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

void Router::AddHeaderToEveryReply(std::string name, std::string value)
{
    everyReply_.emplace_back(std::move(name), std::move(value));
}

Router::Found Router::Find(http::verb method, std::string_view target) const
{
    // Without a question mark find returns npos, and substr then keeps the whole target.
    const std::string_view path = target.substr(0, target.find('?'));
    Found found;
    auto it = routes_.find(path);
    // Prefixes are tried only for an unknown exact path, and they match whatever the method is.
    if (it == routes_.end()) {
        for (const auto& [prefix, route] : prefixes_) {
            if (path.starts_with(prefix)) {
                found.route = &route;
                return found;
            }
        }
        found.refusal = ErrorReply(ErrorCode::NotFound, "No such route");
        return found;
    }
    // HEAD is GET without the body (the server leaves it out), so a GET route answers both.
    for (const auto& [verb, route] : it->second) {
        if (verb == method || (method == http::verb::head && verb == http::verb::get)) {
            found.route = &route;
            return found;
        }
    }
    std::string allowed;
    for (const auto& [verb, route] : it->second) {
        if (!allowed.empty()) allowed += ", ";
        allowed += std::string(http::to_string(verb));
        if (verb == http::verb::get) allowed += ", HEAD";
    }
    found.refusal = ErrorReply(ErrorCode::MethodNotAllowed, "This route takes " + allowed);
    // HTTP requires an Allow header on a 405 reply.
    found.refusal.headers.emplace_back("Allow", allowed);
    return found;
}

} // namespace server
