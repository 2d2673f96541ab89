// A rewarded match through the backend client alone: every decision is the backend's, and the
// seeded player only chooses its moves.
#include "autoplay/RewardedMatch.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include <fmt/format.h>

#include "combat_rules/Move.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "game/common/CommonData.h"

namespace autoplay {
namespace {

namespace bc = backend_client;

constexpr float kFrameStep = 1.0f / 60.0f;
// How often a round whose answer did not come is asked again before the match counts as lost
// to the outage.
constexpr int kRoundAttempts = 3;

// Runs frames until a call started by `send` completes; its result, or the error it ended with.
// The client guarantees an end (its call timeout), so this never waits for ever.
template <class Result, class Send>
std::optional<Result> Await(engine::Engine& engine, Send send, bc::BackendError& error)
{
    std::optional<Result> result;
    bool done = false;
    send([&](const Result& r) { result = r; done = true; }, [&](const bc::BackendError& e) { error = e; done = true; });
    while (!done) {
        engine.Step(kFrameStep);
        if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return result;
}

std::optional<std::int32_t> Coins(engine::Engine& engine, bc::BackendClient& client, bc::BackendError& error,
                                  bool* ownsCharacter, const std::string& characterId)
{
    auto inventory = Await<bc::GetUserInventoryResult>(engine, [&](auto ok, auto fail) { client.GetUserInventory({}, ok, fail); }, error);
    if (!inventory) return std::nullopt;
    if (ownsCharacter)
        *ownsCharacter = std::any_of(inventory->Inventory.begin(), inventory->Inventory.end(),
                                     [&](const bc::ItemInstance& item) { return item.ItemId == characterId; });
    const auto coins = inventory->VirtualCurrency.find(game::CommonData::BackendSetup::COIN);
    return coins == inventory->VirtualCurrency.end() ? 0 : coins->second;
}

// The round engine's lines for a decided round, with the moves the backend decided.
void LogRound(const bc::PlayRoundResult& round)
{
    if (round.PlayerWonRound)
        engine::Debug::Log(fmt::format("<color=green>PLAYER: {0} HP:{1} / OPPONENT: {2} HP:{3}</color>", round.PlayerMove,
                                       round.PlayerHp, round.OpponentMove, round.OpponentHp));
    else
        engine::Debug::Log(fmt::format("<color=red>PLAYER: {0} {1} / OPPONENT: {2} {3}</color>", round.PlayerMove,
                                       round.PlayerHp, round.OpponentMove, round.OpponentHp));
    if (round.MatchOver) engine::Debug::Log(round.PlayerWonMatch ? "<color=green>YOU WIN</color>" : "<color=red>YOU LOSE</color>");
}

RewardedMatchResult Stopped(RewardedMatchResult result, std::string what, const bc::BackendError& error)
{
    result.failure = what + ": " + error.ErrorName() + " " + error.ErrorMessage;
    return result;
}

} // namespace

RewardedMatchResult PlayRewardedMatch(engine::Engine& engine, bc::BackendClient& client, std::uint64_t seed,
                                      const RewardedMatchOptions& options)
{
    RewardedMatchResult result;
    bc::BackendError error;
    if (!Await<bc::LoginResult>(engine, [&](auto ok, auto fail) {
            client.LoginWithAndroidDeviceID({options.deviceId, true}, ok, fail);
        }, error))
        return Stopped(result, "sign-in", error);

    bool owned = false;
    auto before = Coins(engine, client, error, &owned, options.characterId);
    if (!before) return Stopped(result, "inventory", error);
    if (!owned) {
        // The hero is free: taken at its price of nothing, as the purchase panel does.
        bc::PurchaseItemRequest take{options.characterId, game::CommonData::BackendSetup::COIN, 0,
                                     game::CommonData::BackendSetup::CATALOG, ""};
        if (!Await<bc::PurchaseItemResult>(engine, [&](auto ok, auto fail) { client.PurchaseItem(take, ok, fail); }, error))
            return Stopped(result, "taking " + options.characterId, error);
        before = Coins(engine, client, error, nullptr, options.characterId);
        if (!before) return Stopped(result, "inventory", error);
    }
    result.coinsBefore = *before;

    const auto started = Await<bc::StartMatchResult>(engine, [&](auto ok, auto fail) {
        client.StartMatch({options.characterId}, ok, fail);
    }, error);
    if (!started) return Stopped(result, "starting the match", error);

    engine::RandomSource moves(seed);
    std::optional<bc::PlayRoundResult> round;
    for (int number = 1; !round || !round->MatchOver; ++number) {
        const auto move = combat_rules::kAllMoves[static_cast<std::size_t>(moves.Range(0, 3))];
        const bc::PlayRoundRequest request{started->MatchId, number, std::string(combat_rules::MoveName(move))};
        round.reset();
        // A round whose answer did not come in time is asked again: the backend decides it once.
        for (int attempt = 1; !round && attempt <= kRoundAttempts; ++attempt) {
            round = Await<bc::PlayRoundResult>(engine, [&](auto ok, auto fail) { client.PlayRound(request, ok, fail); }, error);
            if (!round && error.Error != bc::BackendErrorCode::RequestTimedOut
                && error.Error != bc::BackendErrorCode::ConnectionError && error.Error != bc::BackendErrorCode::ServiceUnavailable)
                break;
        }
        if (!round) return Stopped(result, fmt::format("round {0}", number), error);
        LogRound(*round);
        result.rounds = round->Round;
    }
    result.playerWon = round->PlayerWonMatch;
    if (round->Reward) {
        result.reward = round->Reward->Amount;
        result.rewardCurrency = round->Reward->Currency;
        result.dailyCapReached = round->Reward->DailyCapReached;
    }
    const auto after = Coins(engine, client, error, nullptr, options.characterId);
    if (!after) return Stopped(result, "inventory", error);
    result.coinsAfter = *after;
    result.finished = true;
    return result;
}

} // namespace autoplay
