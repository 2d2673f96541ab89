// Builds a client on the HTTP transport to an online backend at a URL.
#pragma once

#include <memory>
#include <string>

#include "backend_client/BackendClient.h"
#include "engine/core/MainThreadQueue.h"

namespace backend_client {

// caFile: PEM authorities to verify an https backend with (empty: the system's). Null with a
// message when the URL or the authorities cannot be used. The title id is left for the game.
std::unique_ptr<BackendClient> MakeOnlineClient(const std::string& url, const std::string& caFile,
                                                engine::MainThreadPoster mainThread, std::string* error);

} // namespace backend_client
