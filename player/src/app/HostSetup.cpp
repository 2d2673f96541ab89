// Building the engine's settings.
#include "player/app/HostSetup.h"

#include <cstdlib>
#include <filesystem>

#include "engine/platform/SettingsFile.h"
#include "player/app/DeviceId.h"

namespace player {

// Builds the engine's settings in layers: settings.json from the content folder is read first,
// then the host's options are written into the values after it. A settings file that won't load,
// or trouble with the device id, only adds a warning, and the settings are returned all the same.
// DisplayAvailable stands apart and judges by environment variables alone.
engine::HostSettings MakeHostSettings(const HostOptions& options, std::vector<std::string>& warnings)
{
    engine::HostSettings s;
    s.platform = options.platform;
    s.contentRoot = options.contentDir;

    const std::filesystem::path settingsFile = std::filesystem::path(options.contentDir) / "settings.json";
    std::string error;
    if (std::filesystem::exists(settingsFile) && !engine::LoadSettingsFile(settingsFile, s, &error)) warnings.push_back(error);

    const std::filesystem::path dataDir = options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
    s.values[kDataDirSetting] = dataDir.string();
    // Written even when the option is empty, so it replaces a backend already in the values; the
    // CA, title id and seed replace theirs only when given.
    s.values[kBackendSetting] = options.backend;
    if (!options.backendCa.empty()) s.values[kBackendCaSetting] = options.backendCa;
    // The embedded backend's database belongs with the player's data, not in the content folder.
    if (auto it = s.values.find(kDatabaseSetting); it != s.values.end() && std::filesystem::path(it->second).is_relative())
        it->second = (dataDir / it->second).string();
    // The sandbox store keeps its unfinished purchases with the player's data too.
    s.values[kStoreDataDirSetting] = (dataDir / "store").string();
    if (!options.titleId.empty()) s.values[kTitleIdSetting] = options.titleId;
    if (options.seed) s.values[kSeedSetting] = std::to_string(*options.seed);

    if (!options.deviceId.empty()) {
        s.deviceUniqueIdentifier = options.deviceId;
    } else {
        std::string warning;
        s.deviceUniqueIdentifier = LoadOrCreateDeviceId(dataDir, &warning);
        if (!warning.empty()) warnings.push_back(warning);
    }
    return s;
}

bool DisplayAvailable()
{
    // A variable that is set but empty counts as not set.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

} // namespace player
