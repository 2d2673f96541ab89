// From the command line to what the engine is told: platform, device id and named settings.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/HostSettings.h"
#include "player/app/HostOptions.h"

namespace player {

// Setting names the host fills in beside the content's settings file.
inline constexpr const char* kDataDirSetting = "host.data_dir";
// "embedded", or the URL of an online backend.
inline constexpr const char* kBackendSetting = "backend.kind";
// Authorities (PEM) to verify an https backend with; empty: the system's.
inline constexpr const char* kBackendCaSetting = "host.backend_ca_file";
inline constexpr const char* kDatabaseSetting = "backend.database";
// The title id the backend client carries from the start; empty: the game picks its own.
inline constexpr const char* kTitleIdSetting = "host.title_id";
inline constexpr const char* kSeedSetting = "host.seed";
inline constexpr const char* kStoreDataDirSetting = "store.data_dir";

// The engine's settings for these options. Problems that don't stop the game (a settings file
// that can't be read, a device id that can't be kept) are added to warnings.
engine::HostSettings MakeHostSettings(const HostOptions& options, std::vector<std::string>& warnings);

// True when a window can be opened: a display is set, or SDL was told which video driver to use.
bool DisplayAvailable();

} // namespace player
