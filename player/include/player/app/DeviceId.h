// The desktop's stand-in for a phone's unique device id: generated once, then kept in the
// user's data directory so that every start signs in to the same account.
#pragma once

#include <filesystem>
#include <string>

namespace player {

// $XDG_DATA_HOME/zephon-arena, else ~/.local/share/zephon-arena, else ./zephon-arena-data.
std::filesystem::path DefaultDataDir();

// The id kept in dataDir/device-id; a new one is generated and saved when there is none or
// the file does not hold a valid id. When it can't be saved, the new id still serves this run
// and `warning` says why.
std::string LoadOrCreateDeviceId(const std::filesystem::path& dataDir, std::string* warning = nullptr);

// 32 lower-case hex digits from the system's random source.
std::string GenerateDeviceId();
// Letters, digits, '-' and '_', 8 to 64 of them.
bool IsValidDeviceId(const std::string& id);

} // namespace player
