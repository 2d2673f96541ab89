// The one backend client of the process, which the game's managers reach.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backend_client/BackendClient.h"

namespace backend_client {

// The installed client. Before a host installs one, a stand-in answers every call with
// ServiceUnavailable (on the current engine's main thread).
BackendClient& Client();
// Installs a client for the whole process; returns the one it replaces (null for the stand-in).
std::unique_ptr<BackendClient> InstallClient(std::unique_ptr<BackendClient> client);

// What a host hands the sandbox store as its way to the backend: each of the store's own messages
// (operation, request document) goes through the installed client of the moment; a refusal is logged.
std::function<void(std::string operation, std::string requestJson)> StoreMessageRelay();

} // namespace backend_client
