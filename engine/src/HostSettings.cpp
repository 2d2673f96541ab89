/*
 * Translates platforms to and from their text names and looks up named settings, where an
 * environment variable beats a stored value and the stored value beats the fallback. The static
 * functions read from the current engine's settings.
 */
#include "engine/platform/HostSettings.h"

#include <cctype>
#include <cstdlib>

#include "engine/core/Engine.h"

namespace engine {

std::string_view RuntimePlatformName(RuntimePlatform platform)
{
    switch (platform) {
    case RuntimePlatform::Android: return "android";
    case RuntimePlatform::IPhonePlayer: return "ios";
    case RuntimePlatform::Other: return "other";
    }
    return "other";
}

std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view text)
{
    if (text == "android") return RuntimePlatform::Android;
    if (text == "ios") return RuntimePlatform::IPhonePlayer;
    if (text == "other") return RuntimePlatform::Other;
    // Matching is exact, so "Android" gives no value and is not taken as Other.
    return std::nullopt;
}

std::string HostSettings::Get(std::string_view name, std::string_view fallback) const
{
    std::string env = "ZEPHON_";
    // "audio.volume" is looked up as ZEPHON_AUDIO_VOLUME. The unsigned char cast is needed because
    // toupper is undefined for negative values.
    for (char c : name) env += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A variable that is set but empty still wins over the stored value.
    if (const char* value = std::getenv(env.c_str())) return value;
    if (auto it = values.find(name); it != values.end()) return it->second;
    return std::string(fallback);
}

RuntimePlatform Application::platform() { return Engine::Current().settings().platform; }

std::string Application::Setting(std::string_view name, std::string_view fallback)
{
    return Engine::Current().settings().Get(name, fallback);
}

std::string SystemInfo::deviceUniqueIdentifier() { return Engine::Current().settings().deviceUniqueIdentifier; }

} // namespace engine
