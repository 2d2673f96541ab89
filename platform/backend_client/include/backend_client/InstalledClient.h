// The backend client an engine's game reaches, kept in the engine's services.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backend_client/BackendClient.h"
#include "engine/core/Engine.h"

namespace backend_client {

// The client installed in the engine's services (`engine.services().Install(std::move(client))`).
// Before a host installs one, a stand-in answers every call with ServiceUnavailable on this
// engine's main thread.
BackendClient& Client(engine::Engine& engine);

// What a host hands the sandbox store as its way to the backend: each of the store's own messages
// (operation, request document) goes through the engine's client of the moment; a refusal is
// logged. The engine must outlive the store (it does when the store is one of its services).
std::function<void(std::string operation, std::string requestJson)> StoreMessageRelay(engine::Engine& engine);

} // namespace backend_client
