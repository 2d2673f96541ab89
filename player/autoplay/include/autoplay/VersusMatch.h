// One versus match against another player, refereed by the backend, played as a seeded player
// would: sign in (taking the free hero if it is not owned yet), queue, then for every round send
// a move early in the countdown and wait for the backend's reveal after the deadline.
#pragma once

#include <cstdint>
#include <string>

#include "backend_client/BackendClient.h"
#include "engine/core/Engine.h"

namespace autoplay {

struct VersusMatchOptions {
    std::string deviceId = "headless-device";
    std::string characterId = "ZEPHONAR";
    // How long the player waits in the queue for an opponent before it gives up (wall time).
    int queueSeconds = 90;
};

struct VersusMatchResult {
    bool finished = false;
    // Why it stopped early, when it did.
    std::string failure;
    bool playerWon = false;
    bool draw = false;
    std::string opponentName;
    int rounds = 0;
    std::int32_t ratingBefore = 0;
    std::int32_t ratingAfter = 0;
    std::int32_t reward = 0;
    std::string rewardCurrency;
    // Calls asked again because their server went away or their answer was lost.
    int retriedCalls = 0;
};

// Steps `engine` while it waits for each answer; the client's title id must be set. Every
// decided round is logged with the round engine's own lines.
VersusMatchResult PlayVersusMatch(engine::Engine& engine, backend_client::BackendClient& client, std::uint64_t seed,
                                  const VersusMatchOptions& options);

} // namespace autoplay
