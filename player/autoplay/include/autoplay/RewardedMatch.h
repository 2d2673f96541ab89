// One rewarded match against the bot, refereed by the backend, played as a seeded player would:
// sign in, take the free hero if it is not owned yet, start the match, send a move for every
// round and read the backend's decision, then read the wallet again.
#pragma once

#include <cstdint>
#include <string>

#include "backend_client/BackendClient.h"
#include "engine/core/Engine.h"

namespace autoplay {

struct RewardedMatchOptions {
    std::string deviceId = "headless-device";
    std::string characterId = "ZEPHONAR";
};

struct RewardedMatchResult {
    bool finished = false;
    // Why it stopped early, when it did.
    std::string failure;
    bool playerWon = false;
    int rounds = 0;
    std::int32_t reward = 0;
    std::string rewardCurrency;
    bool dailyCapReached = false;
    std::int32_t coinsBefore = 0;
    std::int32_t coinsAfter = 0;
};

// Steps `engine` while it waits for each answer; the client's title id must be set. Every
// decided round is logged with the round engine's own lines.
RewardedMatchResult PlayRewardedMatch(engine::Engine& engine, backend_client::BackendClient& client, std::uint64_t seed,
                                      const RewardedMatchOptions& options);

} // namespace autoplay
