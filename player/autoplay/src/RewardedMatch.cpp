// A rewarded match through the backend client alone: every decision is the backend's, and the
// seeded player only chooses its moves.
#include "autoplay/RewardedMatch.h"

#include "BackendCalls.h"

#include <optional>

#include <fmt/format.h>

#include "combat_rules/Move.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "game/common/CommonData.h"

namespace autoplay {
namespace {

namespace bc = backend_client;

// How often a round whose answer did not come is asked again before the match counts as lost
// to the outage.
constexpr int kRoundAttempts = 3;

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

} // namespace

RewardedMatchResult PlayRewardedMatch(engine::Engine& engine, bc::BackendClient& client, std::uint64_t seed,
                                      const RewardedMatchOptions& options)
{
    RewardedMatchResult result;
    bc::BackendError error;
    std::string step;
    const auto before = SignInWithCharacter(engine, client, options.deviceId, options.characterId, error, step);
    if (!before) return Stopped(result, step, error);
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
            if (!round && !WorthAskingAgain(error)) break;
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
