// Builds the default set-up: a client on the in-process transport to an embedded service,
// configured from the host's settings.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "backend_client/BackendClient.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/HostSettings.h"

namespace backend_client {

// Reads the backend.* settings (environment overrides included) from host; key and title
// files resolve against host.contentRoot, the database file under dataDirectory (made if
// missing). Null with a message when the service cannot start. The title id is left for the
// game to set.
std::unique_ptr<BackendClient> MakeEmbeddedClient(const engine::HostSettings& host,
                                                  const std::filesystem::path& dataDirectory,
                                                  engine::MainThreadPoster mainThread, std::string* error);

} // namespace backend_client
