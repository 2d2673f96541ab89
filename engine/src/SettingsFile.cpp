/*
 * Reads a flat JSON object into the host settings as text. Every failure comes back as false, with
 * a message that starts with the path if the caller passed somewhere to put it.
 */
#include "engine/platform/SettingsFile.h"

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

namespace engine {

bool LoadSettingsFile(const std::filesystem::path& path, HostSettings& settings, std::string* error)
{
    auto fail = [&](const std::string& message) {
        if (error) *error = path.string() + ": " + message;
        return false;
    };
    std::ifstream in(path);
    if (!in) return fail("can't be read");
    std::stringstream text;
    text << in.rdbuf();
    try {
        const auto json = nlohmann::json::parse(text.str());
        if (!json.is_object()) return fail("expected an object of settings");
        // Gathered here first, so a bad entry late in the file leaves the settings untouched.
        std::map<std::string, std::string> read;
        for (const auto& [key, value] : json.items()) {
            if (value.is_string())
                read[key] = value.get<std::string>();
            else if (value.is_number() || value.is_boolean())
                read[key] = value.dump();
            else
                return fail("setting '" + key + "' must be a text, number or boolean");
        }
        // Keys from the file replace existing ones; other settings stay.
        for (auto& [key, value] : read) settings.values[key] = std::move(value);
        return true;
    } catch (const nlohmann::json::exception& e) {
        return fail(e.what());
    }
}

} // namespace engine
