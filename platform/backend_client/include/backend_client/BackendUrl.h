// Where an online backend is: "http://host:port" or "https://host[:port][/prefix]".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace backend_client {

struct BackendUrl {
    bool tls = false;
    std::string host;
    std::uint16_t port = 0;
    // Prepended to every route ("/v1/..."); empty or starting with '/', never ending with one.
    std::string pathPrefix;
};

// Nullopt with a message when the text is not such a URL.
std::optional<BackendUrl> ParseBackendUrl(std::string_view text, std::string* error);

} // namespace backend_client
