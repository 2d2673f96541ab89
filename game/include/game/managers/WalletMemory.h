// What this phone last saw in the signed-in account's wallet, kept in the player's data folder,
// so that the next start can tell the player what was taken from the wallet in between (a
// refunded store purchase is taken back by the backend while the game is closed).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace game {

struct WalletMemory {
    static constexpr const char* FILE_NAME = "wallet-seen.json";

    std::string entityId; // whose wallet; empty: nothing seen yet
    std::int32_t coins = 0;
    std::int32_t gems = 0;

    // The memory in the current engine's data folder; empty when there is none, it can't be
    // read (logged) or there is no data folder.
    static WalletMemory Load();
    // False (logged) when it can't be written.
    bool Save() const;

    // What a wallet of that account holds less than this memory, in words ("1000 coins and 50
    // gems"); empty when nothing is less or the memory is of another account.
    std::string TakenBack(const std::string& _entityId, std::int32_t _coins, std::int32_t _gems) const;

private:
    static std::filesystem::path File();
};

} // namespace game
