// Keeping what the wallet last held.
#include "game/managers/WalletMemory.h"

#include <optional>

#include "engine/log/Log.h"
#include "engine/resources/Json.h"
#include "game/managers/DataFolderFile.h"

namespace game {

ZE_JSON_FIELDS(WalletMemory, entityId, coins, gems)

std::filesystem::path WalletMemory::File() { return DataFolderFile(FILE_NAME); }

WalletMemory WalletMemory::Load()
{
    WalletMemory memory;
    if (!ReadDataJson(File(), memory, "The wallet last seen", "it is forgotten")) return {};
    return memory;
}

bool WalletMemory::Save() const { return WriteDataFile(File(), engine::JsonUtility::ToJson(*this), "The wallet last seen"); }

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
