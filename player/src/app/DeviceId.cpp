// Device id generation and keeping.
#include "player/app/DeviceId.h"

#include <cstdlib>
#include <fstream>
#include <random>

namespace player {

// Picks the folder for the host's data and keeps one device id in it, so that later runs with the
// same folder present the same id. LoadOrCreateDeviceId returns the stored id when IsValidDeviceId
// accepts it; otherwise it takes a new one from GenerateDeviceId and tries to write it for the
// next run.
std::filesystem::path DefaultDataDir()
{
    // A variable that is set but empty counts as unset, so the next choice applies.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "zephon-arena";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "zephon-arena";
    return std::filesystem::path("zephon-arena-data");
}

std::string GenerateDeviceId()
{
    std::random_device source;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    // The mask leaves four random bits, an index from 0 to 15; 32 such digits fit
    // IsValidDeviceId's 8 to 64.
    for (int i = 0; i < 32; ++i) id.push_back(kHex[source() & 15u]);
    return id;
}

bool IsValidDeviceId(const std::string& id)
{
    if (id.size() < 8 || id.size() > 64) return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string LoadOrCreateDeviceId(const std::filesystem::path& dataDir, std::string* warning)
{
    const std::filesystem::path file = dataDir / "device-id";
    {
        // The inner scope closes this stream before the same file is opened for writing.
        std::ifstream in(file);
        std::string id;
        if (in && std::getline(in, id)) {
            while (!id.empty() && (id.back() == '\r' || id.back() == ' ')) id.pop_back();
            if (IsValidDeviceId(id)) return id;
        }
    }
    std::string id = GenerateDeviceId();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    std::ofstream out(file, std::ios::trunc);
    if (!out || !(out << id << '\n')) {
        if (warning) *warning = "Could not keep the device id in " + file.string() + "; this run uses a new one";
    }
    return id;
}

} // namespace player
