// A versus match through the backend client alone: the queue, then each round's move and the
// backend's reveal. A call whose server went away is asked again; any server answers it.
#include "autoplay/VersusMatch.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include <fmt/format.h>

#include "BackendCalls.h"
#include "combat_rules/Move.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"

namespace autoplay {
namespace {

namespace bc = backend_client;

// How long one poll may wait at the backend; below the client's call timeout.
constexpr std::int32_t kPollWaitMs = 5000;
// How often one call is asked again while its servers come and go.
constexpr int kCallAttempts = 8;

// The round engine's lines for a decided round, with the moves both players sent.
void LogRound(const bc::VersusRound& round)
{
    // The tie is tested first because a tied round with no win flag would otherwise fall to the
    // last branch and be printed in red as a loss.
    if (round.Tied)
        engine::Debug::Log(fmt::format("<color=white>PLAYER: {0} / OPPONENT: {1}</color>", round.PlayerMove, round.OpponentMove));
    else if (round.PlayerWonRound)
        engine::Debug::Log(fmt::format("<color=green>PLAYER: {0} HP:{1} / OPPONENT: {2} HP:{3}</color>", round.PlayerMove,
                                       round.PlayerHp, round.OpponentMove, round.OpponentHp));
    else
        engine::Debug::Log(fmt::format("<color=red>PLAYER: {0} {1} / OPPONENT: {2} {3}</color>", round.PlayerMove,
                                       round.PlayerHp, round.OpponentMove, round.OpponentHp));
}

// Sends a call until it is answered or refused for a reason that asking again cannot change.
template <class Result, class Send>
std::optional<Result> Persist(engine::Engine& engine, Send send, bc::BackendError& error, int& retried)
{
    // The same `send` runs on every attempt, at most eight times, so whatever it captures must
    // stay valid and unchanged until this returns.
    for (int attempt = 1; attempt <= kCallAttempts; ++attempt) {
        if (auto result = Await<Result>(engine, send, error)) return result;
        // A refusal ends the loop at once, with its reason left in `error` for the caller to
        // report.
        if (!WorthAskingAgain(error)) return std::nullopt;
        ++retried;
    }
    return std::nullopt;
}

} // namespace

// Signs in, queues until matched, then plays round by round, replacing `match` with the state each
// answer brings. Every early return carries a failure text, and `finished` is set only on the last
// path, so callers test it before reading the other results.
VersusMatchResult PlayVersusMatch(engine::Engine& engine, bc::BackendClient& client, std::uint64_t seed,
                                  const VersusMatchOptions& options)
{
    VersusMatchResult result;
    bc::BackendError error;
    std::string step;
    if (!SignInWithCharacter(engine, client, options.deviceId, options.characterId, error, step))
        return Stopped(result, step, error);

    auto status = Persist<bc::VersusQueueStatus>(engine, [&](auto ok, auto fail) {
        client.JoinVersusQueue({options.characterId}, ok, fail);
    }, error, result.retriedCalls);
    if (!status) return Stopped(result, "joining the queue", error);
    // Real time, not the engine's game time, and a steady clock, so setting the system clock
    // neither shortens nor stretches the wait.
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(options.queueSeconds);
    while (status->Status == "Waiting") {
        engine::Debug::Log(fmt::format("Waiting for an opponent: {0} s, rating {1} to {2}{3}", status->ElapsedMs / 1000,
                                       status->BandLow, status->BandHigh,
                                       status->BotMatchOffered ? " (a match against the bot is offered)" : ""));
        // Checked only between polls, so the limit can be overrun by a poll: with 30 s allowed,
        // one begun at 29 s may hold until about 34 s, longer if it is asked again.
        if (std::chrono::steady_clock::now() >= giveUpAt) {
            Await<bc::VersusQueueStatus>(engine, [&](auto ok, auto fail) { client.CancelVersusQueue({}, ok, fail); }, error);
            result.failure = "no opponent came";
            return result;
        }
        status = Persist<bc::VersusQueueStatus>(engine, [&](auto ok, auto fail) {
            client.PollVersusQueue({kPollWaitMs}, ok, fail);
        }, error, result.retriedCalls);
        if (!status) return Stopped(result, "waiting in the queue", error);
    }
    // Both conditions are needed: the status can leave "Waiting" for something other than a match,
    // and `Match` is dereferenced just below.
    if (status->Status != "Matched" || !status->Match) {
        result.failure = "the queue answered " + status->Status;
        return result;
    }

    bc::VersusMatchState match = *status->Match;
    result.opponentName = match.Opponent.DisplayName;
    engine::Debug::Log(fmt::format("Versus match {0} against {1} ({2}, rating {3})", match.MatchId, match.Opponent.DisplayName,
                                   match.Opponent.CharacterId, match.Opponent.Rating));
    // One move is drawn for each round still lacking one, so the choices follow from the seed and
    // the number of draws before them.
    engine::RandomSource moves(seed);
    int logged = 0;
    while (!match.MatchOver) {
        // Kept apart from `match`, which the answers below overwrite, because the wait must end on
        // the round this pass began with.
        const int round = match.Round;
        // A move the backend already holds for this round is not sent again; the pass goes
        // straight to waiting.
        if (match.MoveSent.empty()) {
            const auto move = combat_rules::kAllMoves[static_cast<std::size_t>(moves.Range(0, 3))];
            // Built once, outside the retried call, so asking again repeats the same round and
            // move instead of drawing another.
            const bc::PlayRoundRequest request{match.MatchId, round, std::string(combat_rules::MoveName(move))};
            auto sent = Persist<bc::VersusMatchState>(engine, [&](auto ok, auto fail) {
                client.PlayVersusRound(request, ok, fail);
            }, error, result.retriedCalls);
            if (!sent) return Stopped(result, fmt::format("round {0}", round), error);
            match = *sent;
        }
        // The reveal comes after the deadline, from whichever server decides the round.
        while (!match.MatchOver && match.RoundsPlayed < round) {
            // The wait is worked out anew from the latest state: 3000 ms left gives 3500, 7000 is
            // cut to 5000, and a deadline 800 ms past gives 0. Clamping in 64 bits first keeps the
            // narrowing cast in range.
            const bc::GetVersusMatchRequest wait{match.MatchId, round - 1,
                                                 static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                                     match.RoundDeadlineInMs + 500, 0, kPollWaitMs))};
            auto polled = Persist<bc::VersusMatchState>(engine, [&](auto ok, auto fail) {
                client.GetVersusMatch(wait, ok, fail);
            }, error, result.retriedCalls);
            if (!polled) return Stopped(result, fmt::format("the reveal of round {0}", round), error);
            match = *polled;
        }
        // `logged` holds the last round printed, so a state that still shows the same round adds
        // no second line.
        if (match.LastRound && match.LastRound->Round > logged) {
            LogRound(*match.LastRound);
            logged = match.LastRound->Round;
        }
    }
    if (match.Draw) engine::Debug::Log("<color=white>DRAW</color>");
    else engine::Debug::Log(match.PlayerWonMatch ? "<color=green>YOU WIN</color>" : "<color=red>YOU LOSE</color>");
    result.playerWon = match.PlayerWonMatch;
    result.draw = match.Draw;
    result.rounds = match.RoundsPlayed;
    // Rating and reward are optional in the final state; without them the result keeps its initial
    // values.
    if (match.Rating) {
        result.ratingBefore = match.Rating->Before;
        result.ratingAfter = match.Rating->After;
    }
    if (match.Reward) {
        result.reward = match.Reward->Amount;
        result.rewardCurrency = match.Reward->Currency;
    }
    result.finished = true;
    return result;
}

} // namespace autoplay
