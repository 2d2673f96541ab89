// Keeping what the wallet last held.
#include "game/managers/WalletMemory.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/platform/HostSettings.h"
#include "engine/resources/Json.h"
#include "game/managers/SoundSettings.h"

namespace game {

ZE_JSON_FIELDS(WalletMemory, entityId, coins, gems)

std::filesystem::path WalletMemory::File()
{
    const std::string dataDir = engine::Application::Setting(SoundSettings::DATA_DIR_SETTING);
    return dataDir.empty() ? std::filesystem::path() : std::filesystem::path(dataDir) / FILE_NAME;
}

WalletMemory WalletMemory::Load()
{
    const std::filesystem::path file = File();
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    WalletMemory memory;
    std::string error;
    if (!in || !engine::JsonUtility::FromJson(text.str(), memory, &error)) {
        engine::Debug::LogWarning("The wallet last seen in " + file.string() + " can't be read (" + error + "); it is forgotten");
        return {};
    }
    return memory;
}

bool WalletMemory::Save() const
{
    const std::filesystem::path file = File();
    if (file.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Written beside the old file and moved over it, so a crash never leaves half a file.
    const std::filesystem::path partial = file.string() + ".new";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << engine::JsonUtility::ToJson(*this);
        if (!out) {
            engine::Debug::LogWarning("The wallet last seen can't be written to " + partial.string());
            return false;
        }
    }
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        engine::Debug::LogWarning("The wallet last seen can't be kept in " + file.string() + ": " + ec.message());
        return false;
    }
    return true;
}

std::string WalletMemory::TakenBack(const std::string& _entityId, std::int32_t _coins, std::int32_t _gems) const
{
    if (entityId.empty() || entityId != _entityId) return {};
    std::string words;
    // In 64 bits: a wallet may hold anything from the smallest to the largest 32-bit amount.
    const std::int64_t lessCoins = std::int64_t{coins} - _coins;
    const std::int64_t lessGems = std::int64_t{gems} - _gems;
    if (lessCoins > 0) words = std::to_string(lessCoins) + " coins";
    if (lessGems > 0) words += (words.empty() ? "" : " and ") + std::to_string(lessGems) + " gems";
    return words;
}

} // namespace game
