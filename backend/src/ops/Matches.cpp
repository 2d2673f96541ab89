// Rewarded matches against the bot, refereed here: the game sends its move for each round, and
// only then is the bot's move drawn, from a source no client sees, and the round decided by the
// shared round rules. A round is decided once; asking again answers what was stored. The
// match's last round, its result and its reward are written in one transaction.
//
// A match waits for its next round until a deadline; one that passes it ends as lost
// (abandoned), and so does an open match when its player starts another. Abandoned matches pay
// nothing.
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "Grants.h"
#include "JsonDocument.h"
#include "Ledger.h"
#include "MatchCommon.h"
#include "Operations.h"
#include "RequestReader.h"
#include "Wording.h"
#include "combat_rules/BotOpponent.h"
#include "combat_rules/MatchState.h"
#include "combat_rules/RoundRules.h"
#include "protocol/Operations.h"

namespace backend {
namespace {

using combat_rules::Move;

// How long a match waits for its next round before it counts as abandoned.
constexpr std::int64_t kRoundDeadlineMs = 60'000;
// Length of the UTC day by which rewarded wins are counted, in milliseconds like the service's
// clock: 86,400,000.
constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;
// More rounds than any match can last: against the bot 7, in versus a tie plays a round again,
// and three missed rounds in a row end a match.
constexpr std::int64_t kMostRounds = 10'000;
// One match row, as a round needs it.
struct MatchRow {
    // The key that match_rounds.match_row refers to. Clients only see matchId.
    std::int64_t rowId = 0;
    std::string matchId;
    std::string state;
    combat_rules::MatchState rules;
    std::int64_t roundDeadlineAt = 0;
    // Empty as long as the row's reward_currency is null, which is how StartMatch leaves it and
    // how an abandoned match keeps it.
    std::string rewardCurrency;
    std::int64_t reward = 0;
    bool dailyCapReached = false;
};

// The account and the kind are part of the lookup, so another player's match and a versus match
// both come back as nullopt, just like an unknown id.
std::optional<MatchRow> FindMatch(db::Connection& conn, const Account& account, std::string_view matchId)
{
    // The columns are read below by position, 0 to 8, so a change to this list must be made to the
    // reads as well.
    auto q = conn.Prepare("SELECT id, state, player_hp, opponent_hp, rounds_played, round_deadline_at, reward_currency, "
                          "reward, daily_cap_reached FROM matches WHERE match_id = ? AND account_id = ? AND kind = 'bot'");
    q.Bind(1, matchId).Bind(2, account.rowId);
    if (!q.Step()) return std::nullopt;
    MatchRow row;
    row.rowId = q.Int(0);
    row.matchId = std::string(matchId);
    row.state = q.Text(1);
    row.rules.playerHp = static_cast<int>(q.Int(2));
    row.rules.opponentHp = static_cast<int>(q.Int(3));
    row.rules.roundsPlayed = static_cast<int>(q.Int(4));
    row.roundDeadlineAt = q.Int(5);
    row.rewardCurrency = q.IsNull(6) ? std::string() : q.Text(6);
    row.reward = q.Int(7);
    row.dailyCapReached = q.Int(8) != 0;
    return row;
}

// All refusals come before the first write. Leaving the queue, abandoning the old match and
// inserting the new one then share one commit, so a failure in between does not cost the player
// the match that was open.
Response StartMatch(ServiceContext& ctx, std::string_view requestJson, const Caller& caller)
{
    RequestReader request(requestJson);
    const std::string characterId = request.String("CharacterId", true);
    if (!request.ok()) return Response::Failure(request.error());

    SignedInTransaction call(ctx, caller, db::Transaction::Kind::Write);
    if (!call.account) return Response::Failure(call.error);
    const CatalogItem* character = ctx.title.FindItem(characterId);
    // A catalog item that is not of the owned-once sort gets the same answer as an id the catalog
    // does not have.
    if (!character || !IsOwnedOnce(*character))
        return Response::Failure(
            Error(BackendErrorCode::ItemNotFound, "That character is not in the roster (" + ShortText(characterId) + ")."));
    if (!OwnsCharacter(*call.conn, *call.account, characterId))
        return Response::Failure(Error(BackendErrorCode::CharacterNotOwned,
                                       "You don't own " + ItemName(ctx.title, characterId) + " yet."));

    // A versus match is left with LeaveMatch (a forfeit), never by starting another.
    if (InOpenVersusMatch(*call.conn, call.account->rowId))
        return Response::Failure(Error(BackendErrorCode::MatchInProgress,
                                       "You are in a versus match; leave it before you start another match."));
    const std::int64_t now = ctx.Now();
    // Otherwise the account could still be waiting for a versus opponent while it plays the bot.
    LeaveVersusQueue(*call.conn, call.account->rowId);
    // Has to run before the insert: it closes whatever open bot match the account has, and would
    // close the new one too.
    const auto abandoned = AbandonOpenBotMatch(*call.conn, call.account->rowId, now);
    const std::string matchId = RandomHex(kMatchIdBytes);
    const std::string opponentId(combat_rules::BotOpponentOf(characterId));
    // Both sides start at full health with no rounds played, and the first round is already on the
    // clock: it must arrive within 60 seconds of now.
    call.conn
        ->Prepare("INSERT INTO matches (id, match_id, account_id, kind, player_char, opponent_char, state, player_hp, "
                  "opponent_hp, rounds_played, started_at, round_deadline_at) "
                  "VALUES (?, ?, ?, 'bot', ?, ?, 'open', ?, ?, 0, ?, ?)")
        .Bind(1, RandomRowId())
        .Bind(2, matchId)
        .Bind(3, call.account->rowId)
        .Bind(4, characterId)
        .Bind(5, opponentId)
        .Bind(6, static_cast<std::int64_t>(combat_rules::TOTAL_HP))
        .Bind(7, static_cast<std::int64_t>(combat_rules::TOTAL_HP))
        .Bind(8, now)
        .Bind(9, now + kRoundDeadlineMs)
        .Run();
    // Committed before the answer is built, so the client never holds the id of a match that was
    // not stored.
    call.tx.Commit();

    Json result;
    result["MatchId"] = matchId;
    result["Kind"] = "bot";
    result["PlayerCharacterId"] = characterId;
    result["OpponentCharacterId"] = opponentId;
    result["Round"] = 1;
    result["PlayerHp"] = combat_rules::TOTAL_HP;
    result["OpponentHp"] = combat_rules::TOTAL_HP;
    // A duration (60'000 / 1000 = 60) rather than a point in time, so the client's clock need not
    // agree with the server's.
    result["RoundDeadlineSeconds"] = kRoundDeadlineMs / 1000;
    // Present only when starting this match ended another one, so the client can tell the player
    // about the loss.
    if (abandoned) result["AbandonedMatchId"] = *abandoned;
    return Response::Success(Dump(result));
}

// A uniform draw in [0, count) from the settings' source, else the system's secure one.
int Draw(const ServiceContext& ctx, int count)
{
    // A pick outside the range counts as 0: with count 2, a source that returns 2 or -1 gives 0.
    // Callers can rely on the range whichever source is used.
    if (ctx.settings.matchDraw) {
        const int pick = ctx.settings.matchDraw(count);
        return pick >= 0 && pick < count ? pick : 0;
    }
    for (;;) {
        auto byte = crypto::RandomBytes(1);
        if (!byte) throw std::runtime_error("no secure random bytes");
        // Bytes past the largest multiple of count are drawn again, so every pick is as likely.
        const int limit = 256 - 256 % count;
        // With count 3 the limit is 255, so byte 255 is drawn again; with count 2 it is 256 and no
        // byte is rejected. Since a single byte is drawn, count must be from 1 to 256: above that
        // the limit falls to 0 and the loop would not end.
        if ((*byte)[0] < limit) return (*byte)[0] % count;
    }
}

// dailyCapReached is set only for a win that the cap left unpaid; a loss leaves it false.
struct Reward {
    std::string currency;
    std::int64_t amount = 0;
    bool dailyCapReached = false;
};

// What the match's end pays, by the title's rules: a win while the account's rewarded wins of
// this UTC day are under the cap, or the consolation for a loss.
Reward RewardFor(const ServiceContext& ctx, db::Connection& conn, const Account& account, bool won, std::int64_t now)
{
    const MatchRewards& rules = ctx.title.matchRewards;
    Reward reward{rules.currency, 0, false};
    // The consolation is settled before the wins are counted, so the daily cap does not touch it.
    if (!won) {
        reward.amount = rules.consolation;
        return reward;
    }
    // The match that is ending is still open in the database and so is not in this count. With a
    // cap of 3, a win after 2 rewarded ones is paid, and a win after 3 pays 0 and sets the flag,
    // which also keeps it out of later counts.
    const std::int64_t rewardedToday = RewardedWinsToday(conn, account.rowId, now);
    if (rewardedToday >= rules.dailyWinCap) {
        reward.dailyCapReached = true;
        return reward;
    }
    reward.amount = rules.perWin;
    return reward;
}

// The answer to a decided round, from what is stored of it and of its match.
Json RoundAnswer(const MatchRow& match, const combat_rules::RoundOutcome& round)
{
    // Health comes from the round and not from the match, so a repeat of round 2 shows the health
    // after round 2 even when the match has moved on.
    Json result;
    result["MatchId"] = match.matchId;
    result["Round"] = round.round;
    result["PlayerMove"] = std::string(combat_rules::MoveName(round.playerMove));
    result["OpponentMove"] = std::string(combat_rules::MoveName(round.opponentMove));
    result["PlayerWonRound"] = round.playerWon;
    result["PlayerHp"] = round.playerHp;
    result["OpponentHp"] = round.opponentHp;
    result["MatchOver"] = round.matchOver;
    // The reward is taken from the match, so on the deciding call PlayRound must copy it into the
    // match before it asks for this answer.
    if (round.matchOver) {
        result["PlayerWonMatch"] = round.playerWonMatch;
        Json reward;
        reward["Currency"] = match.rewardCurrency;
        reward["Amount"] = match.reward;
        reward["DailyCapReached"] = match.dailyCapReached;
        result["Reward"] = std::move(reward);
    }
    return result;
}

// Rebuilds the outcome as Decide gave it, so that a repeated request gets its answer through the
// same RoundAnswer as the first.
std::optional<combat_rules::RoundOutcome> StoredRound(db::Connection& conn, const MatchRow& match, std::int64_t round)
{
    auto q = conn.Prepare("SELECT player_move, opponent_move, player_won, player_hp, opponent_hp FROM match_rounds "
                          "WHERE match_row = ? AND round = ?");
    q.Bind(1, match.rowId).Bind(2, round);
    if (!q.Step()) return std::nullopt;
    combat_rules::RoundOutcome outcome;
    outcome.round = static_cast<int>(round);
    outcome.playerMove = combat_rules::MoveFromName(q.Text(0)).value_or(Move::MELEE);
    outcome.opponentMove = combat_rules::MoveFromName(q.Text(1)).value_or(Move::MELEE);
    outcome.playerWon = q.Int(2) != 0;
    outcome.playerHp = static_cast<int>(q.Int(3));
    outcome.opponentHp = static_cast<int>(q.Int(4));
    // The end of the match is not stored with the round but follows from the health left: 2
    // against 0 is a won match, 0 against 2 a lost one, 1 against 1 goes on.
    outcome.matchOver = outcome.playerHp <= 0 || outcome.opponentHp <= 0;
    outcome.playerWonMatch = outcome.matchOver && outcome.opponentHp <= 0;
    return outcome;
}

// The wording depends on match.state, so a caller that has just abandoned the match must update
// its copy first.
ServiceError MatchOverError(const MatchRow& match)
{
    return Error(BackendErrorCode::MatchOver, match.state == match_state::kAbandoned
                     ? "This match was abandoned and counts as lost."
                     : "This match is over.");
}

// The order of the checks matters: a repeat is answered first, then a finished match is refused,
// then the deadline is applied, and only then must the round be the next one. The bot's draw comes
// after all of them, so a refused request never uses one up.
Response PlayRound(ServiceContext& ctx, std::string_view requestJson, const Caller& caller)
{
    RequestReader request(requestJson);
    const std::string matchId = request.String("MatchId", true);
    const auto round = request.Int("Round", 1, kMostRounds, true);
    const std::string moveName = request.String("Move", true);
    // May be empty for a missing field too; the request's own error is returned first, and the
    // move is judged after it.
    const auto move = combat_rules::MoveFromName(moveName);
    if (!request.ok()) return Response::Failure(request.error());
    if (!move)
        return Response::Failure(Error(BackendErrorCode::InvalidRequest, "The request is not valid")
                                     .AddDetail("Move", "must be MELEE, RANGED or SPECIAL"));

    // Handed over before a transaction is opened here, because the versus path is given the
    // context and the caller, not this call's connection.
    if (IsVersusMatch(ctx, matchId)) return PlayVersusRound(ctx, caller, matchId, *round, *move);

    // A write transaction from the start, so the state that is checked and the round that is
    // written belong to the same transaction.
    SignedInTransaction call(ctx, caller, db::Transaction::Kind::Write);
    if (!call.account) return Response::Failure(call.error);
    // Another account's match is answered as no match at all.
    auto match = FindMatch(*call.conn, *call.account, matchId);
    if (!match) return Response::Failure(Error(BackendErrorCode::MatchNotFound, "There is no such match."));

    // A repeat of a decided round answers what was decided, whatever happened since.
    if (*round <= match->rules.roundsPlayed) {
        // With 3 rounds played, rounds 1 to 3 are answered from storage and 4 goes on. This also
        // works after the match has ended, so a client that lost the last answer can still fetch
        // its result and reward without being paid twice.
        const auto stored = StoredRound(*call.conn, *match, *round);
        if (!stored) return Response::Failure(Error(BackendErrorCode::InternalError, "The round's record is missing."));
        // Only the same move counts as a repeat. A different one is refused with the move that
        // stands, so a decided round cannot be changed.
        if (stored->playerMove != *move)
            return Response::Failure(Error(BackendErrorCode::RoundAlreadyPlayed,
                                           "Round " + std::to_string(*round) + " was already played with "
                                               + std::string(combat_rules::MoveName(stored->playerMove)) + "."));
        return Response::Success(Dump(RoundAnswer(*match, *stored)));
    }
    // Must come before the deadline check: a won or lost match keeps its old deadline, and the
    // update below, which selects by id alone, would turn it into an abandoned one.
    if (match->state != match_state::kOpen) return Response::Failure(MatchOverError(*match));

    const std::int64_t now = ctx.Now();
    // The deadline itself is still in time: a match waiting until 1,060,000 takes a move at that
    // millisecond and is abandoned at 1,060,001.
    if (now > match->roundDeadlineAt) {
        call.conn->Prepare("UPDATE matches SET state = 'abandoned', ended_at = ? WHERE id = ?")
            .Bind(1, now)
            .Bind(2, match->rowId)
            .Run();
        // The client gets a failure, yet the abandonment has to last, so this path commits before
        // it returns.
        call.tx.Commit();
        match->state = match_state::kAbandoned;
        return Response::Failure(MatchOverError(*match));
    }
    // Earlier rounds were answered above, so only a round too far ahead is refused here: when
    // round 3 is next, 4 gets this error.
    if (*round != match->rules.NextRound())
        return Response::Failure(Error(BackendErrorCode::RoundOutOfOrder,
                                       "The match waits for round " + std::to_string(match->rules.NextRound()) + "."));

    // The draw picks 0 or 1, and the bot's move follows from that pick together with the player's
    // move.
    const Move botMove = combat_rules::BotMove(*move, Draw(ctx, 2));
    const auto outcome = match->rules.Decide(*move, botMove);
    if (!outcome) return Response::Failure(Error(BackendErrorCode::InternalError, "The round could not be decided."));

    // Written for the last round as well as for the others, since StoredRound needs the row to
    // answer a repeat.
    call.conn
        ->Prepare("INSERT INTO match_rounds (match_row, round, player_move, opponent_move, player_won, player_hp, "
                  "opponent_hp, decided_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, match->rowId)
        .Bind(2, static_cast<std::int64_t>(outcome->round))
        .Bind(3, combat_rules::MoveName(outcome->playerMove))
        .Bind(4, combat_rules::MoveName(outcome->opponentMove))
        .Bind(5, static_cast<std::int64_t>(outcome->playerWon ? 1 : 0))
        .Bind(6, static_cast<std::int64_t>(outcome->playerHp))
        .Bind(7, static_cast<std::int64_t>(outcome->opponentHp))
        .Bind(8, now)
        .Run();

    // The next deadline runs from this decision, so time left over from the last round is not
    // carried on. rounds_played is what makes a second request for this round count as a repeat.
    if (!outcome->matchOver) {
        call.conn
            ->Prepare("UPDATE matches SET player_hp = ?, opponent_hp = ?, rounds_played = ?, round_deadline_at = ? "
                      "WHERE id = ?")
            .Bind(1, static_cast<std::int64_t>(outcome->playerHp))
            .Bind(2, static_cast<std::int64_t>(outcome->opponentHp))
            .Bind(3, static_cast<std::int64_t>(outcome->round))
            .Bind(4, now + kRoundDeadlineMs)
            .Bind(5, match->rowId)
            .Run();
        call.tx.Commit();
        return Response::Success(Dump(RoundAnswer(*match, *outcome)));
    }

    // Worked out before the row is marked as won, or this win would count against its own cap.
    Reward reward = RewardFor(ctx, *call.conn, *call.account, outcome->playerWonMatch, now);
    // A reward never fails the round that earned it: a wallet near its cap takes what fits.
    if (reward.amount > 0)
        reward.amount = std::min(reward.amount, kWalletCap - ledger::Balance(*call.conn, call.account->rowId, reward.currency));
    // Tested again because the wallet may have had no room: a reward of 50 with 30 left below the
    // cap pays 30, and with nothing left there is no grant and no ledger entry.
    if (reward.amount > 0)
        GrantCurrency(*call.conn, *call.account, reward.currency, reward.amount,
                      ledger::Entry{ledger::reason::kMatchReward, match->matchId, {}, now});
    // The copy in memory gets the same values as the row, so the first answer and any later repeat
    // read from the database agree on the reward.
    match->state = std::string(outcome->playerWonMatch ? match_state::kWon : match_state::kLost);
    match->rewardCurrency = reward.currency;
    match->reward = reward.amount;
    match->dailyCapReached = reward.dailyCapReached;
    // reward holds what was really paid, after the wallet's cap. ended_at decides which UTC day a
    // win counts for, even if the match began the day before.
    call.conn
        ->Prepare("UPDATE matches SET state = ?, player_hp = ?, opponent_hp = ?, rounds_played = ?, ended_at = ?, "
                  "reward_currency = ?, reward = ?, daily_cap_reached = ? WHERE id = ?")
        .Bind(1, match->state)
        .Bind(2, static_cast<std::int64_t>(outcome->playerHp))
        .Bind(3, static_cast<std::int64_t>(outcome->opponentHp))
        .Bind(4, static_cast<std::int64_t>(outcome->round))
        .Bind(5, now)
        .Bind(6, reward.currency)
        .Bind(7, reward.amount)
        .Bind(8, static_cast<std::int64_t>(reward.dailyCapReached ? 1 : 0))
        .Bind(9, match->rowId)
        .Run();
    call.tx.Commit();
    return Response::Success(Dump(RoundAnswer(*match, *outcome)));
}

} // namespace

// One instance is enough, and several of the same item make no difference.
bool OwnsCharacter(db::Connection& conn, const Account& account, std::string_view characterId)
{
    auto q = conn.Prepare("SELECT 1 FROM item_instances WHERE account_id = ? AND item_id = ?");
    q.Bind(1, account.rowId).Bind(2, characterId);
    return q.Step();
}

std::int64_t RewardedWinsToday(db::Connection& conn, std::int64_t accountRowId, std::int64_t now)
{
    // Rounds down to midnight UTC: 90,000,000 leaves a remainder of 3,600,000 and gives
    // 86,400,000. In C++ the remainder of a negative number is negative, so a day is added and the
    // remainder taken again; -1 then gives -86,400,000 and not 0.
    const std::int64_t dayStart = now - ((now % kDayMs) + kDayMs) % kDayMs;
    std::int64_t wins = 0;
    {
        // The day includes its first millisecond and excludes the next midnight, so no win falls
        // into two days. Wins the cap left unpaid are skipped.
        auto q = conn.Prepare("SELECT COUNT(*) FROM matches WHERE account_id = ? AND kind = 'bot' AND state = 'won' "
                              "AND daily_cap_reached = 0 AND ended_at >= ? AND ended_at < ?");
        q.Bind(1, accountRowId).Bind(2, dayStart).Bind(3, dayStart + kDayMs);
        if (q.Step()) wins += q.Int(0);
    }
    // Versus wins go by the winner's column, because the row's state is told from the first
    // player's side and the winner may be the other one.
    auto q = conn.Prepare("SELECT COUNT(*) FROM matches WHERE winner_account_id = ? AND kind = 'versus' "
                          "AND daily_cap_reached = 0 AND ended_at >= ? AND ended_at < ?");
    q.Bind(1, accountRowId).Bind(2, dayStart).Bind(3, dayStart + kDayMs);
    if (q.Step()) wins += q.Int(0);
    return wins;
}

// Commits nothing itself: it works on the caller's connection, and the change lasts only if the
// caller's transaction commits.
std::optional<std::string> AbandonOpenBotMatch(db::Connection& conn, std::int64_t accountRowId, std::int64_t now)
{
    std::optional<std::string> abandoned;
    {
        // The id is read first because the update turns the state to abandoned, after which this
        // query would no longer find the match.
        auto q = conn.Prepare("SELECT match_id FROM matches WHERE account_id = ? AND state = 'open' AND kind = 'bot'");
        q.Bind(1, accountRowId);
        if (q.Step()) abandoned = q.Text(0);
    }
    if (abandoned)
        conn.Prepare("UPDATE matches SET state = 'abandoned', ended_at = ? WHERE account_id = ? AND state = 'open' "
                     "AND kind = 'bot'")
            .Bind(1, now)
            .Bind(2, accountRowId)
            .Run();
    return abandoned;
}

void AddMatchOperations(OperationTable& table)
{
    table.emplace(protocol::op::StartMatch, StartMatch);
    // The one entry for both kinds of match; the handler tells them apart by the match id.
    table.emplace(protocol::op::PlayRound, PlayRound);
}

} // namespace backend
