// A deliberately small URL form: a scheme, a host (name, IPv4, or [IPv6]), a port and a path.
#include "backend_client/BackendUrl.h"

#include <charconv>

namespace backend_client {

// Cuts the text from left to right: scheme, then authority up to the first slash, then path. Any
// rule broken returns nullopt through fail, so a caller never sees a half-filled URL. With http,
// "shop:8080/api/" gives host shop, port 8080 and pathPrefix "/api".
std::optional<BackendUrl> ParseBackendUrl(std::string_view text, std::string* error)
{
    // The error pointer is optional; the reason is completed with the whole input text, so each
    // call site supplies only the end of the sentence.
    auto fail = [&](const std::string& why) -> std::optional<BackendUrl> {
        if (error) *error = "the backend URL \"" + std::string(text) + "\" " + why;
        return std::nullopt;
    };
    BackendUrl url;
    std::string_view rest = text;
    if (rest.starts_with("https://")) {
        url.tls = true;
        rest.remove_prefix(8);
    } else if (rest.starts_with("http://")) {
        rest.remove_prefix(7);
    } else {
        return fail("must start with http:// or https://");
    }
    // Without a slash this is npos: substr(0, npos) then takes all the rest as authority, and the
    // path needs its own test because substr(npos) would throw.
    const auto slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (authority.find('@') != std::string_view::npos) return fail("must not carry user information");

    std::string_view portText;
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return fail("has an unclosed [ in its host");
        // The brackets are dropped, so "[::1]:8080" stores the host as "::1". They must be handled
        // before the colon search below, which would otherwise split inside the address.
        url.host = std::string(authority.substr(1, close - 1));
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return fail("has text after its host");
            portText = after.substr(1);
        }
    } else {
        const auto colon = authority.rfind(':');
        url.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
    }
    if (url.host.empty()) return fail("names no host");
    // Also true for a bare trailing colon, as in "shop:", which gets the scheme's default port.
    if (portText.empty()) {
        url.port = url.tls ? 443 : 80;
    } else {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
        // from_chars stops at the first character that is not a digit, so the end check is what
        // rejects "80x". The range test must come before the cast to 16 bits, where 65616 would
        // silently become 80.
        if (ec != std::errc() || end != portText.data() + portText.size() || value == 0 || value > 65535)
            return fail("has no valid port");
        url.port = static_cast<std::uint16_t>(value);
    }
    if (path.find_first_of("?#") != std::string_view::npos) return fail("must not carry a query or fragment");
    while (path.ends_with('/')) path.remove_suffix(1);
    // The trailing slashes are gone by now, so "/api//" is kept as "/api" and "/" as an empty
    // prefix. HttpTransport appends "/v1/" to this and would otherwise send a doubled slash.
    url.pathPrefix = std::string(path);
    return url;
}

} // namespace backend_client
