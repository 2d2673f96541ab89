// What the host tells the game about where it runs: platform, device id and named settings.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, Other };

std::string_view RuntimePlatformName(RuntimePlatform platform);
// "android", "ios" or "other"; nullopt for anything else.
std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view text);

struct HostSettings {
    RuntimePlatform platform = RuntimePlatform::Other;
    std::string deviceUniqueIdentifier;
    std::string contentRoot;
    // Free-form settings by name; environment variables named ZEPHON_<NAME> (upper case, dots as
    // underscores) take precedence over these.
    std::map<std::string, std::string, std::less<>> values;

    std::string Get(std::string_view name, std::string_view fallback = {}) const;
};

// The current engine's settings, as the game reads them.
struct Application {
    static RuntimePlatform platform();
    static std::string Setting(std::string_view name, std::string_view fallback = {});
};

struct SystemInfo {
    static std::string deviceUniqueIdentifier();
};

} // namespace engine
