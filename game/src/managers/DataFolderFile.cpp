// Reading and writing the data folder's small files.
#include "game/managers/DataFolderFile.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/platform/HostSettings.h"
#include "game/managers/SoundSettings.h"

namespace game {

// Without a configured data folder the path is empty, which ReadDataFile answers with nullopt and
// WriteDataFile with false.
std::filesystem::path DataFolderFile(std::string_view name)
{
    const std::string dataDir = engine::Application::Setting(SoundSettings::DATA_DIR_SETTING);
    return dataDir.empty() ? std::filesystem::path() : std::filesystem::path(dataDir) / name;
}

std::optional<std::string> ReadDataFile(const std::filesystem::path& file)
{
    std::error_code ec;
    // The error_code overload keeps exists from throwing; a path that can't be queried counts as
    // absent.
    if (file.empty() || !std::filesystem::exists(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a file that exists but can't be opened. An empty file is no failure and gives an
    // empty string.
    if (!in) return std::nullopt;
    return text.str();
}

void WarnUnreadable(const std::filesystem::path& file, std::string_view what, const std::string& error, std::string_view otherwise)
{
    engine::Debug::LogWarning(std::string(what) + " in " + file.string() + " can't be read (" + error + "); " + std::string(otherwise));
}

bool WriteDataFile(const std::filesystem::path& file, const std::string& text, std::string_view what)
{
    if (file.empty()) return false;
    std::error_code ec;
    // The result isn't checked here: if the folder is still missing, opening the partial file
    // fails below.
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path partial = file.string() + ".new";
    {
        // The text goes to a side file first, so a failed write leaves the former file as it was.
        // The inner scope closes the stream before the rename.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            engine::Debug::LogWarning(std::string(what) + " can't be written to " + partial.string());
            return false;
        }
    }
    // Replaces an existing file of that name.
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        engine::Debug::LogWarning(std::string(what) + " can't be kept in " + file.string() + ": " + ec.message());
        return false;
    }
    return true;
}

} // namespace game
