// Reads the host's settings from a flat JSON object of names to texts.
#pragma once

#include <filesystem>
#include <string>

#include "engine/platform/HostSettings.h"

namespace engine {

// Adds every key of the file to settings.values (numbers and booleans as their text).
// False with a message when the file can't be read or isn't a flat object; nothing is
// changed then.
bool LoadSettingsFile(const std::filesystem::path& path, HostSettings& settings, std::string* error = nullptr);

} // namespace engine
