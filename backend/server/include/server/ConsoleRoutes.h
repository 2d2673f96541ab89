// The operators' console on a listener of its own: its built pages under /console/ and its JSON
// operations under /console/api/, with the session in an HTTP-only cookie.
#pragma once

#include <filesystem>

#include "backend/console/OperatorConsole.h"
#include "server/Router.h"

namespace server {

inline constexpr std::string_view kConsoleCookie = "zephon_console";
inline constexpr std::string_view kCsrfHeader = "X-CSRF-Token";
// A change sent twice with the same key (a double click, a retry) is made once.
inline constexpr std::string_view kIdempotencyHeader = "Idempotency-Key";

// Serves the console's pages from pagesDir (the front end's built files) and its operations.
void AddConsoleRoutes(Router& router, backend::console::OperatorConsole& console, std::filesystem::path pagesDir);

} // namespace server
