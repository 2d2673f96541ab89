// Versus matches between two players, refereed here as the match against the bot is, grown to
// two sides: finding an opponent in a queue by rating, then rounds on the server's clock.
//
// Each round has a deadline: a 5 s countdown, during which each phone sends (and may change) its
// move, then the reveal, then 2 s + 1 s of presentation before the next countdown. A move counts
// only when it arrives before the deadline; no answer before the deadline carries the other
// side's move. A round is decided by the first call after its deadline, whoever makes it and on
// whichever server: nothing lives outside the database, so a server that dies loses nothing and
// a round nobody asked about is decided when someone next asks. A side whose move did not arrive
// plays the move it last held (MELEE if none); equal moves tie the round, which is then played
// again; three missed rounds in a row, or leaving, forfeit. The transaction that ends a match
// rates both players and pays the winner, one ledger row each.
//
// Every transaction that may end a match takes both accounts' locks, in the ledger's order,
// before anything else it changes.
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ChangeFeed.h"
#include "Grants.h"
#include "JsonDocument.h"
#include "MatchCommon.h"
#include "Ledger.h"
#include "Operations.h"
#include "Ratings.h"
#include "RequestReader.h"
#include "Wording.h"
#include "combat_rules/MatchState.h"

namespace backend {
namespace {

using combat_rules::Move;

constexpr std::int64_t kCountdownMs = 5000;
// The round's presentation (2 s) and the pause after it (1 s), before the next countdown.
constexpr std::int64_t kPresentationMs = 3000;
// Time for both phones to hear of the match and open the combat scene before the first countdown.
constexpr std::int64_t kFirstRoundLeadMs = 3000;
constexpr int kMissedRoundsToForfeit = 3;
// After this long in the queue the player is offered a match against the bot instead.
constexpr std::int64_t kBotOfferAfterMs = 20000;
// A queued phone that has not asked for this long after its last poll's wait has left the queue.
constexpr std::int64_t kQueueGraceMs = 5000;
// The longest a poll waits before it answers "nothing new".
constexpr std::int64_t kLongestWaitMs = 10000;
// How often a waiting poll looks at the queue again: the band widens with time, so two waiting
// players may fit each other without either of them doing anything.
constexpr auto kQueueLookEvery = std::chrono::milliseconds(1000);
// The rating band: the half width a player starts with, what each second of waiting adds, and
// the widest it gets.
constexpr double kBandStart = 100.0;
constexpr double kBandPerSecond = 20.0;
constexpr double kBandWidest = 800.0;
// How many waiting players one look at the queue weighs.
constexpr std::int64_t kCandidatesPerLook = 100;
namespace reason {
constexpr std::string_view kKnockout = "knockout";
constexpr std::string_view kMissedRounds = "missed_rounds";
constexpr std::string_view kLeft = "left";
// Both sides missed their third round in a row at once: nobody wins, nothing is rated or paid.
constexpr std::string_view kBothMissed = "both_missed";
} // namespace reason

double BandOf(std::int64_t waitedMs)
{
    return std::min(kBandWidest, kBandStart + kBandPerSecond * static_cast<double>(std::max<std::int64_t>(0, waitedMs)) / 1000.0);
}

std::optional<Move> MoveOrNothing(db::Query& q, std::string_view column)
{
    if (q.IsNull(column)) return std::nullopt;
    return combat_rules::MoveFromName(q.Text(column));
}

// A versus match row. "Player" and "opponent" are the row's two sides (the account that waited
// longer is the player); each caller sees the match from its own side (Side).
struct VersusRow {
    std::int64_t rowId = 0;
    std::string matchId;
    std::int64_t playerAccount = 0;
    std::int64_t opponentAccount = 0;
    std::string playerChar;
    std::string opponentChar;
    std::string state;
    combat_rules::MatchState rules;
    std::int64_t deadline = 0;
    std::optional<Move> playerHeld;
    std::optional<Move> opponentHeld;
    int playerMissed = 0;
    int opponentMissed = 0;
    std::int64_t winner = 0;
    std::string endReason;
    std::string rewardCurrency;
    std::int64_t reward = 0;
    std::int64_t opponentReward = 0;
    bool dailyCapReached = false;

    bool open() const { return state == match_state::kOpen; }
    int openRound() const { return rules.NextRound(); }
};

#define ZEPHON_VERSUS_COLUMNS                                                                                            \
    "id, match_id, account_id, opponent_account_id, player_char, opponent_char, state, player_hp, opponent_hp, "       \
    "rounds_played, round_deadline_at, player_held_move, opponent_held_move, player_missed, opponent_missed, "         \
    "winner_account_id, end_reason, reward_currency, reward, opponent_reward, daily_cap_reached"

VersusRow RowOf(db::Query& q)
{
    VersusRow row;
    row.rowId = q.Int("id");
    row.matchId = q.Text("match_id");
    row.playerAccount = q.Int("account_id");
    row.opponentAccount = q.Int("opponent_account_id");
    row.playerChar = q.Text("player_char");
    row.opponentChar = q.Text("opponent_char");
    row.state = q.Text("state");
    row.rules.playerHp = static_cast<int>(q.Int("player_hp"));
    row.rules.opponentHp = static_cast<int>(q.Int("opponent_hp"));
    row.rules.roundsPlayed = static_cast<int>(q.Int("rounds_played"));
    row.deadline = q.Int("round_deadline_at");
    row.playerHeld = MoveOrNothing(q, "player_held_move");
    row.opponentHeld = MoveOrNothing(q, "opponent_held_move");
    row.playerMissed = static_cast<int>(q.Int("player_missed"));
    row.opponentMissed = static_cast<int>(q.Int("opponent_missed"));
    row.winner = q.IsNull("winner_account_id") ? 0 : q.Int("winner_account_id");
    row.endReason = q.IsNull("end_reason") ? std::string() : q.Text("end_reason");
    row.rewardCurrency = q.IsNull("reward_currency") ? std::string() : q.Text("reward_currency");
    row.reward = q.Int("reward");
    row.opponentReward = q.Int("opponent_reward");
    row.dailyCapReached = q.Int("daily_cap_reached") != 0;
    return row;
}

std::optional<VersusRow> FindVersus(db::Connection& conn, std::string_view matchId)
{
    auto q = conn.Prepare("SELECT " ZEPHON_VERSUS_COLUMNS " FROM matches WHERE match_id = ? AND kind = 'versus'");
    q.Bind(1, matchId);
    if (!q.Step()) return std::nullopt;
    return RowOf(q);
}

std::optional<VersusRow> OpenVersusOf(db::Connection& conn, std::int64_t accountRowId)
{
    {
        auto q = conn.Prepare("SELECT " ZEPHON_VERSUS_COLUMNS
                              " FROM matches WHERE account_id = ? AND state = 'open' AND kind = 'versus'");
        q.Bind(1, accountRowId);
        if (q.Step()) return RowOf(q);
    }
    auto q = conn.Prepare("SELECT " ZEPHON_VERSUS_COLUMNS " FROM matches WHERE opponent_account_id = ? AND state = 'open'");
    q.Bind(1, accountRowId);
    if (q.Step()) return RowOf(q);
    return std::nullopt;
}

// One side of a match as its caller sees it.
struct Side {
    bool isPlayer = true;
    std::int64_t self(const VersusRow& m) const { return isPlayer ? m.playerAccount : m.opponentAccount; }
    std::int64_t other(const VersusRow& m) const { return isPlayer ? m.opponentAccount : m.playerAccount; }
};

std::optional<Side> SideOf(const VersusRow& match, std::int64_t accountRowId)
{
    if (match.playerAccount == accountRowId) return Side{true};
    if (match.opponentAccount == accountRowId) return Side{false};
    return std::nullopt;
}

struct Decided {
    int round = 0;
    Move playerMove = Move::MELEE;
    Move opponentMove = Move::MELEE;
    bool tied = false;
    bool playerWon = false;
    int playerHp = 0;
    int opponentHp = 0;
    bool playerSent = false;
    bool opponentSent = false;
};

std::optional<Decided> StoredVersusRound(db::Connection& conn, std::int64_t matchRow, std::int64_t round)
{
    auto q = conn.Prepare("SELECT player_move, opponent_move, tied, player_won, player_hp, opponent_hp, player_sent, "
                          "opponent_sent FROM match_rounds WHERE match_row = ? AND round = ?");
    q.Bind(1, matchRow).Bind(2, round);
    if (!q.Step()) return std::nullopt;
    Decided d;
    d.round = static_cast<int>(round);
    d.playerMove = combat_rules::MoveFromName(q.Text("player_move")).value_or(Move::MELEE);
    d.opponentMove = combat_rules::MoveFromName(q.Text("opponent_move")).value_or(Move::MELEE);
    d.tied = q.Int("tied") != 0;
    d.playerWon = q.Int("player_won") != 0;
    d.playerHp = static_cast<int>(q.Int("player_hp"));
    d.opponentHp = static_cast<int>(q.Int("opponent_hp"));
    d.playerSent = q.Int("player_sent") != 0;
    d.opponentSent = q.Int("opponent_sent") != 0;
    return d;
}

// The move an account sent for a round, if one arrived.
std::optional<Move> SentMove(db::Connection& conn, std::int64_t matchRow, std::int64_t round, std::int64_t accountRowId)
{
    auto q = conn.Prepare("SELECT move FROM match_moves WHERE match_row = ? AND round = ? AND account_id = ?");
    q.Bind(1, matchRow).Bind(2, round).Bind(3, accountRowId);
    if (!q.Step()) return std::nullopt;
    return combat_rules::MoveFromName(q.Text("move"));
}

// What a day's rewarded wins count against the cap, for a versus winner.
struct Payout {
    std::int64_t winnerAmount = 0;
    std::int64_t loserAmount = 0;
    bool dailyCapReached = false;
};

std::int64_t Pay(db::Connection& conn, std::int64_t accountRowId, const std::string& currency, std::int64_t amount,
                 const std::string& matchId, std::int64_t now)
{
    amount = std::min(amount, kWalletCap - ledger::Balance(conn, accountRowId, currency));
    if (amount <= 0) return 0;
    const Account account{accountRowId, {}};
    GrantCurrency(conn, account, currency, amount, ledger::Entry{ledger::reason::kMatchReward, matchId, {}, now});
    return amount;
}

// Ends the match in the caller's transaction (both accounts locked): the result, both ratings,
// the rewards. `winner` is an account row, or 0 when nobody won.
void EndMatch(ServiceContext& ctx, db::Connection& conn, VersusRow& match, std::int64_t winner, std::string_view why,
              std::int64_t now)
{
    match.winner = winner;
    match.endReason = std::string(why);
    match.state = std::string(winner == 0                     ? match_state::kAbandoned
                              : winner == match.playerAccount ? match_state::kWon
                                                              : match_state::kLost);
    const MatchRewards& rules = ctx.title.matchRewards;
    match.rewardCurrency = rules.currency;
    if (winner != 0) {
        ratings::MatchResult result{match.matchId, match.playerAccount, match.opponentAccount,
                                    winner == match.playerAccount ? 1.0 : 0.0, now};
        std::string refusal;
        if (!ratings::ApplyMatchResult(conn, ctx.title.seasons, result, &refusal))
            throw std::runtime_error("the versus match could not be rated: " + refusal);
        const std::int64_t loser = winner == match.playerAccount ? match.opponentAccount : match.playerAccount;
        std::int64_t winnerPaid = 0;
        if (RewardedWinsToday(conn, winner, now) >= rules.dailyWinCap) match.dailyCapReached = true;
        else winnerPaid = Pay(conn, winner, rules.currency, rules.VersusPerWin(), match.matchId, now);
        // The consolation is for a match played to its end, not for one its loser walked out of.
        const std::int64_t loserPaid
            = why == reason::kKnockout ? Pay(conn, loser, rules.currency, rules.consolation, match.matchId, now) : 0;
        match.reward = winner == match.playerAccount ? winnerPaid : loserPaid;
        match.opponentReward = winner == match.playerAccount ? loserPaid : winnerPaid;
    }
    conn.Prepare("UPDATE matches SET state = ?, winner_account_id = ?, end_reason = ?, ended_at = ?, reward_currency = ?, "
                 "reward = ?, opponent_reward = ?, daily_cap_reached = ? WHERE id = ?")
        .Bind(1, match.state)
        .Bind(2, winner)
        .Bind(3, match.endReason)
        .Bind(4, now)
        .Bind(5, match.rewardCurrency)
        .Bind(6, match.reward)
        .Bind(7, match.opponentReward)
        .Bind(8, static_cast<std::int64_t>(match.dailyCapReached ? 1 : 0))
        .Bind(9, match.rowId)
        .Run();
}

// Decides the open round, whose deadline has passed, from the moves that arrived before it.
void DecideOpenRound(ServiceContext& ctx, db::Connection& conn, VersusRow& match, std::int64_t now)
{
    const int round = match.openRound();
    const auto playerSent = SentMove(conn, match.rowId, round, match.playerAccount);
    const auto opponentSent = SentMove(conn, match.rowId, round, match.opponentAccount);
    const Move playerMove = playerSent.value_or(match.playerHeld.value_or(Move::MELEE));
    const Move opponentMove = opponentSent.value_or(match.opponentHeld.value_or(Move::MELEE));
    match.playerHeld = playerMove;
    match.opponentHeld = opponentMove;
    match.playerMissed = playerSent ? 0 : match.playerMissed + 1;
    match.opponentMissed = opponentSent ? 0 : match.opponentMissed + 1;

    Decided d;
    d.round = round;
    d.playerMove = playerMove;
    d.opponentMove = opponentMove;
    d.playerSent = playerSent.has_value();
    d.opponentSent = opponentSent.has_value();
    if (const auto outcome = match.rules.Decide(playerMove, opponentMove)) {
        d.playerWon = outcome->playerWon;
    } else {
        // Equal moves: nobody loses a hit point and the round is played again, as the next round.
        d.tied = true;
    }
    match.rules.roundsPlayed = round;
    d.playerHp = match.rules.playerHp;
    d.opponentHp = match.rules.opponentHp;
    conn.Prepare("INSERT INTO match_rounds (match_row, round, player_move, opponent_move, player_won, player_hp, opponent_hp, "
                 "decided_at, tied, player_sent, opponent_sent) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, match.rowId)
        .Bind(2, static_cast<std::int64_t>(round))
        .Bind(3, combat_rules::MoveName(playerMove))
        .Bind(4, combat_rules::MoveName(opponentMove))
        .Bind(5, static_cast<std::int64_t>(d.playerWon ? 1 : 0))
        .Bind(6, static_cast<std::int64_t>(d.playerHp))
        .Bind(7, static_cast<std::int64_t>(d.opponentHp))
        .Bind(8, now)
        .Bind(9, static_cast<std::int64_t>(d.tied ? 1 : 0))
        .Bind(10, static_cast<std::int64_t>(d.playerSent ? 1 : 0))
        .Bind(11, static_cast<std::int64_t>(d.opponentSent ? 1 : 0))
        .Run();
    // The next countdown starts after this round's presentation, from this deadline, not from
    // whenever the round happened to be decided: both phones keep the same rhythm.
    match.deadline += kPresentationMs + kCountdownMs;
    conn.Prepare("UPDATE matches SET player_hp = ?, opponent_hp = ?, rounds_played = ?, round_deadline_at = ?, "
                 "player_held_move = ?, opponent_held_move = ?, player_missed = ?, opponent_missed = ? WHERE id = ?")
        .Bind(1, static_cast<std::int64_t>(match.rules.playerHp))
        .Bind(2, static_cast<std::int64_t>(match.rules.opponentHp))
        .Bind(3, static_cast<std::int64_t>(round))
        .Bind(4, match.deadline)
        .Bind(5, combat_rules::MoveName(playerMove))
        .Bind(6, combat_rules::MoveName(opponentMove))
        .Bind(7, static_cast<std::int64_t>(match.playerMissed))
        .Bind(8, static_cast<std::int64_t>(match.opponentMissed))
        .Bind(9, match.rowId)
        .Run();

    if (match.rules.Over())
        return EndMatch(ctx, conn, match, match.rules.PlayerWon() ? match.playerAccount : match.opponentAccount,
                        reason::kKnockout, now);
    const bool playerOut = match.playerMissed >= kMissedRoundsToForfeit;
    const bool opponentOut = match.opponentMissed >= kMissedRoundsToForfeit;
    if (playerOut && opponentOut) return EndMatch(ctx, conn, match, 0, reason::kBothMissed, now);
    if (playerOut) return EndMatch(ctx, conn, match, match.opponentAccount, reason::kMissedRounds, now);
    if (opponentOut) return EndMatch(ctx, conn, match, match.playerAccount, reason::kMissedRounds, now);
}

// Decides every round whose deadline has passed; true when anything changed. Rounds nobody sent
// a move for end the match within three, so this never runs long.
bool CatchUp(ServiceContext& ctx, db::Connection& conn, VersusRow& match, std::int64_t now)
{
    bool changed = false;
    while (match.open() && now >= match.deadline) {
        DecideOpenRound(ctx, conn, match, now);
        changed = true;
    }
    if (changed) ChangeFeed::Announce(conn, MatchTopic(match.matchId));
    return changed;
}

struct Person {
    std::string entityId;
    std::string displayName;
};

Person PersonOf(db::Connection& conn, std::int64_t accountRowId)
{
    auto q = conn.Prepare("SELECT entity_id, display_name FROM accounts WHERE id = ?");
    q.Bind(1, accountRowId);
    if (!q.Step()) return {};
    return Person{q.Text("entity_id"), q.IsNull("display_name") ? std::string() : q.Text("display_name")};
}

Json RoundJson(const Decided& d, const Side& side)
{
    Json r;
    r["Round"] = d.round;
    r["PlayerMove"] = std::string(combat_rules::MoveName(side.isPlayer ? d.playerMove : d.opponentMove));
    r["OpponentMove"] = std::string(combat_rules::MoveName(side.isPlayer ? d.opponentMove : d.playerMove));
    r["Tied"] = d.tied;
    r["PlayerWonRound"] = !d.tied && (side.isPlayer ? d.playerWon : !d.playerWon);
    r["PlayerHp"] = side.isPlayer ? d.playerHp : d.opponentHp;
    r["OpponentHp"] = side.isPlayer ? d.opponentHp : d.playerHp;
    r["PlayerMoveArrived"] = side.isPlayer ? d.playerSent : d.opponentSent;
    return r;
}

// The match as the caller's side sees it. Before a round's deadline nothing in it depends on the
// other side's move for that round, or on whether it arrived.
Json StateJson(db::Connection& conn, const VersusRow& m, const Side& side, std::int64_t now)
{
    Json result;
    result["MatchId"] = m.matchId;
    result["Kind"] = "versus";
    result["ServerTimeMs"] = now;
    result["PlayerCharacterId"] = side.isPlayer ? m.playerChar : m.opponentChar;
    result["OpponentCharacterId"] = side.isPlayer ? m.opponentChar : m.playerChar;
    const Person opponent = PersonOf(conn, side.other(m));
    Json who;
    who["EntityId"] = opponent.entityId;
    who["DisplayName"] = opponent.displayName.empty() ? opponent.entityId : opponent.displayName;
    who["CharacterId"] = side.isPlayer ? m.opponentChar : m.playerChar;
    who["Rating"] = std::lround(ratings::CurrentRating(conn, side.other(m)).rating);
    result["Opponent"] = std::move(who);
    result["RoundsPlayed"] = m.rules.roundsPlayed;
    result["PlayerHp"] = side.isPlayer ? m.rules.playerHp : m.rules.opponentHp;
    result["OpponentHp"] = side.isPlayer ? m.rules.opponentHp : m.rules.playerHp;
    result["PlayerMissedRounds"] = side.isPlayer ? m.playerMissed : m.opponentMissed;
    if (m.rules.roundsPlayed > 0) {
        if (const auto last = StoredVersusRound(conn, m.rowId, m.rules.roundsPlayed)) result["LastRound"] = RoundJson(*last, side);
    }
    result["MatchOver"] = !m.open();
    if (m.open()) {
        result["Round"] = m.openRound();
        result["RoundDeadlineAtMs"] = m.deadline;
        result["RoundDeadlineInMs"] = std::max<std::int64_t>(0, m.deadline - now);
        result["CountdownMs"] = kCountdownMs;
        if (const auto sent = SentMove(conn, m.rowId, m.openRound(), side.self(m)))
            result["MoveSent"] = std::string(combat_rules::MoveName(*sent));
        return result;
    }
    const bool won = m.winner != 0 && m.winner == side.self(m);
    result["PlayerWonMatch"] = won;
    result["Draw"] = m.winner == 0;
    result["EndReason"] = m.endReason;
    {
        auto q = conn.Prepare("SELECT rating_before, rating_after FROM rating_history WHERE match_id = ? AND account_id = ? "
                              "AND season = ? AND kind = 'match'");
        q.Bind(1, m.matchId).Bind(2, side.self(m)).Bind(3, ratings::kAllTime);
        if (q.Step()) {
            Json rating;
            rating["Before"] = std::lround(q.Real(0));
            rating["After"] = std::lround(q.Real(1));
            result["Rating"] = std::move(rating);
        }
    }
    Json reward;
    reward["Currency"] = m.rewardCurrency;
    reward["Amount"] = side.isPlayer ? m.reward : m.opponentReward;
    reward["DailyCapReached"] = won && m.dailyCapReached;
    result["Reward"] = std::move(reward);
    return result;
}

// A write transaction on a versus match for one of its players, both accounts locked in the
// ledger's order before anything changes, with every overdue round decided.
struct MatchTransaction {
    MatchTransaction(ServiceContext& ctx, const Caller& caller, std::string_view matchId)
        : conn(ctx.pool.Acquire())
        , tx(*conn, db::Transaction::Kind::Write)
        , account(Authenticate(ctx, *conn, caller, error))
    {
        if (!account) return;
        auto found = FindVersus(*conn, matchId);
        if (found) side = SideOf(*found, account->rowId);
        // Another account's match is answered as no match at all.
        if (!found || !side) {
            error = Error(BackendErrorCode::MatchNotFound, "There is no such match.");
            return;
        }
        ledger::LockAccounts(*conn, {found->playerAccount, found->opponentAccount});
        match = FindVersus(*conn, matchId);
    }
    bool ok() const { return account && match && side; }

    db::ConnectionPool::Lease conn;
    db::Transaction tx;
    ServiceError error;
    std::optional<Account> account;
    std::optional<Side> side;
    std::optional<VersusRow> match;
};

void CommitAndWake(ServiceContext& ctx, db::Transaction& tx, const std::vector<std::string>& topics)
{
    tx.Commit();
    for (const auto& topic : topics) ctx.feed->Wake(topic);
}

// What a look at a match found, for a poll to decide whether to answer or wait.
struct MatchLook {
    Json answer;
    int roundsPlayed = 0;
    bool over = false;
    std::int64_t deadline = 0;
};

// Reads the match as the caller sees it, deciding overdue rounds first (a write only then).
std::optional<Response> ReadMatch(ServiceContext& ctx, const Caller& caller, std::string_view matchId, MatchLook& look)
{
    const std::int64_t now = ctx.Now();
    auto found = [&](db::Connection& conn, const VersusRow& match, const Side& side) {
        look.roundsPlayed = match.rules.roundsPlayed;
        look.over = !match.open();
        look.deadline = match.deadline;
        look.answer = StateJson(conn, match, side, now);
    };
    {
        SignedInTransaction call(ctx, caller, db::Transaction::Kind::Read);
        if (!call.account) return Response::Failure(call.error);
        auto match = FindVersus(*call.conn, matchId);
        const auto side = match ? SideOf(*match, call.account->rowId) : std::nullopt;
        if (!match || !side) return Response::Failure(Error(BackendErrorCode::MatchNotFound, "There is no such match."));
        if (!match->open() || now < match->deadline) {
            found(*call.conn, *match, *side);
            return std::nullopt;
        }
    }
    MatchTransaction call(ctx, caller, matchId);
    if (!call.ok()) return Response::Failure(call.error);
    const bool changed = CatchUp(ctx, *call.conn, *call.match, now);
    found(*call.conn, *call.match, *call.side);
    if (changed) CommitAndWake(ctx, call.tx, {MatchTopic(matchId)});
    else call.tx.Commit();
    return std::nullopt;
}

std::chrono::steady_clock::time_point WaitEnd(std::int64_t waitMs)
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
}

// Long poll on a match: answers once a round after `AfterRound` is decided or the match is over,
// or when the wait is up. It wakes at the round's deadline on its own to decide it, so a round
// is revealed on time even when the other side's server died.
Response GetVersusMatch(ServiceContext& ctx, std::string_view requestJson, const Caller& caller)
{
    RequestReader request(requestJson);
    const std::string matchId = request.String("MatchId", true);
    const auto afterRound = request.Int("AfterRound", 0, 1'000'000, false).value_or(0);
    const auto waitMs = request.Int("WaitMs", 0, kLongestWaitMs, false);
    if (!request.ok()) return Response::Failure(request.error());
    const auto end = WaitEnd(waitMs.value_or(0));
    // Watched before the first look, so a change committed after it still wakes this call.
    ChangeFeed::Watch watch(*ctx.feed, MatchTopic(matchId));
    for (;;) {
        MatchLook look;
        if (auto refused = ReadMatch(ctx, caller, matchId, look)) return *refused;
        if (look.over || look.roundsPlayed > afterRound || std::chrono::steady_clock::now() >= end)
            return Response::Success(Dump(look.answer));
        const auto atDeadline = std::chrono::steady_clock::now()
            + std::chrono::milliseconds(std::max<std::int64_t>(0, look.deadline - ctx.Now()));
        watch.WaitUntil(std::min(end, atDeadline));
    }
}

// The caller's move for the open round of a versus match.
Response PlayVersus(ServiceContext& ctx, const Caller& caller, std::string_view matchId, std::int64_t round, Move move)
{
    const std::int64_t now = ctx.Now();
    MatchTransaction call(ctx, caller, matchId);
    if (!call.ok()) return Response::Failure(call.error);
    VersusRow& match = *call.match;
    // A move that arrives after its deadline is too late: the round is decided without it.
    const bool changed = CatchUp(ctx, *call.conn, match, now);
    bool accepted = false;
    if (match.open() && round == match.openRound()) {
        call.conn
            ->Prepare("INSERT INTO match_moves (match_row, round, account_id, move, sent_at) VALUES (?, ?, ?, ?, ?) "
                      "ON CONFLICT (match_row, round, account_id) DO UPDATE SET move = excluded.move, sent_at = excluded.sent_at")
            .Bind(1, match.rowId)
            .Bind(2, round)
            .Bind(3, call.side->self(match))
            .Bind(4, combat_rules::MoveName(move))
            .Bind(5, now)
            .Run();
        accepted = true;
    } else if (match.open() && round > match.openRound()) {
        return Response::Failure(Error(BackendErrorCode::RoundOutOfOrder,
                                       "The match waits for round " + std::to_string(match.openRound()) + "."));
    } else if (!match.open() && round > match.rules.roundsPlayed) {
        return Response::Failure(Error(BackendErrorCode::MatchOver, "This match is over."));
    }
    Json answer = StateJson(*call.conn, match, *call.side, now);
    answer["Accepted"] = accepted;
    if (!accepted) {
        answer["MoveIgnored"] = true;
        if (const auto decided = StoredVersusRound(*call.conn, match.rowId, round))
            answer["DecidedRound"] = RoundJson(*decided, *call.side);
    }
    if (changed) CommitAndWake(ctx, call.tx, {MatchTopic(match.matchId)});
    else call.tx.Commit();
    return Response::Success(Dump(answer));
}

Response LeaveMatch(ServiceContext& ctx, std::string_view requestJson, const Caller& caller)
{
    RequestReader request(requestJson);
    const std::string matchId = request.String("MatchId", true);
    if (!request.ok()) return Response::Failure(request.error());
    const std::int64_t now = ctx.Now();
    MatchTransaction call(ctx, caller, matchId);
    if (!call.ok()) return Response::Failure(call.error);
    VersusRow& match = *call.match;
    CatchUp(ctx, *call.conn, match, now);
    if (match.open()) EndMatch(ctx, *call.conn, match, call.side->other(match), reason::kLeft, now);
    ChangeFeed::Announce(*call.conn, MatchTopic(match.matchId));
    Json answer = StateJson(*call.conn, match, *call.side, now);
    CommitAndWake(ctx, call.tx, {MatchTopic(match.matchId)});
    return Response::Success(Dump(answer));
}

// ---- The queue ----

struct Waiting {
    std::int64_t account = 0;
    std::string characterId;
    double rating = 0;
    std::int64_t joinedAt = 0;
};

std::optional<Waiting> QueueEntry(db::Connection& conn, std::int64_t accountRowId)
{
    auto q = conn.Prepare("SELECT character_id, rating, joined_at FROM versus_queue WHERE account_id = ?");
    q.Bind(1, accountRowId);
    if (!q.Step()) return std::nullopt;
    return Waiting{accountRowId, q.Text(0), q.Real(1), q.Int(2)};
}

// Pairs the caller with the longest-waiting player whose band and the caller's both hold the
// other's rating; the new match, or nothing.
std::optional<VersusRow> TryPair(ServiceContext& ctx, db::Connection& conn, const Caller& caller, const Waiting& me,
                                 std::int64_t now)
{
    std::optional<Waiting> partner;
    {
        auto q = conn.Prepare("SELECT account_id, character_id, rating, joined_at FROM versus_queue WHERE title_id = ? "
                              "AND account_id <> ? AND seen_until >= ? ORDER BY joined_at, account_id LIMIT ?");
        q.Bind(1, caller.titleId).Bind(2, me.account).Bind(3, now).Bind(4, kCandidatesPerLook);
        const double myBand = BandOf(now - me.joinedAt);
        while (q.Step()) {
            Waiting other{q.Int(0), q.Text(1), q.Real(2), q.Int(3)};
            const double gap = std::abs(other.rating - me.rating);
            if (gap <= myBand && gap <= BandOf(now - other.joinedAt)) {
                partner = std::move(other);
                break;
            }
        }
    }
    if (!partner) return std::nullopt;
    // A player still in a match (rejoining after a crash, say) is not paired again.
    if (OpenVersusOf(conn, partner->account)) {
        conn.Prepare("DELETE FROM versus_queue WHERE account_id = ?").Bind(1, partner->account).Run();
        return std::nullopt;
    }
    VersusRow match;
    match.rowId = RandomRowId();
    match.matchId = RandomHex(kMatchIdBytes);
    match.playerAccount = partner->account;
    match.opponentAccount = me.account;
    match.playerChar = partner->characterId;
    match.opponentChar = me.characterId;
    match.state = std::string(match_state::kOpen);
    match.deadline = now + kFirstRoundLeadMs + kCountdownMs;
    conn.Prepare("INSERT INTO matches (id, match_id, account_id, opponent_account_id, kind, player_char, opponent_char, "
                 "state, player_hp, opponent_hp, rounds_played, started_at, round_deadline_at) "
                 "VALUES (?, ?, ?, ?, 'versus', ?, ?, 'open', ?, ?, 0, ?, ?)")
        .Bind(1, match.rowId)
        .Bind(2, match.matchId)
        .Bind(3, match.playerAccount)
        .Bind(4, match.opponentAccount)
        .Bind(5, match.playerChar)
        .Bind(6, match.opponentChar)
        .Bind(7, static_cast<std::int64_t>(combat_rules::TOTAL_HP))
        .Bind(8, static_cast<std::int64_t>(combat_rules::TOTAL_HP))
        .Bind(9, now)
        .Bind(10, match.deadline)
        .Run();
    conn.Prepare("DELETE FROM versus_queue WHERE account_id = ? OR account_id = ?")
        .Bind(1, partner->account)
        .Bind(2, me.account)
        .Run();
    ChangeFeed::Announce(conn, AccountTopic(partner->account));
    return match;
}

Json MatchedAnswer(db::Connection& conn, const VersusRow& match, std::int64_t accountRowId,
                   std::int64_t now)
{
    Json answer;
    answer["Status"] = "Matched";
    answer["Match"] = StateJson(conn, match, *SideOf(match, accountRowId), now);
    return answer;
}

Json WaitingAnswer(const Waiting& me, std::int64_t now)
{
    const std::int64_t waited = std::max<std::int64_t>(0, now - me.joinedAt);
    const double band = BandOf(waited);
    Json answer;
    answer["Status"] = "Waiting";
    answer["CharacterId"] = me.characterId;
    answer["ElapsedMs"] = waited;
    answer["Rating"] = std::lround(me.rating);
    answer["BandLow"] = std::lround(me.rating - band);
    answer["BandHigh"] = std::lround(me.rating + band);
    // Labelled as what it is: a match against the bot, refereed as StartMatch's are.
    answer["BotMatchOffered"] = waited >= kBotOfferAfterMs;
    return answer;
}

// One look at the queue for a signed-in caller: keeps the caller's place (for `holdMs` more),
// pairs when it can, and answers where the caller stands.
struct QueueLook {
    Json answer;
    bool settled = false; // matched, or not in the queue: nothing to wait for
    std::int64_t account = 0;
};

std::optional<Response> LookAtQueue(ServiceContext& ctx, const Caller& caller, std::int64_t holdMs, QueueLook& look)
{
    const std::int64_t now = ctx.Now();
    SignedInTransaction call(ctx, caller, db::Transaction::Kind::Write);
    if (!call.account) return Response::Failure(call.error);
    db::Connection& conn = *call.conn;
    look.account = call.account->rowId;
    if (const auto open = OpenVersusOf(conn, call.account->rowId)) {
        look.answer = MatchedAnswer(conn, *open, call.account->rowId, now);
        look.settled = true;
        conn.Prepare("DELETE FROM versus_queue WHERE account_id = ?").Bind(1, call.account->rowId).Run();
        call.tx.Commit();
        return std::nullopt;
    }
    // Phones that stopped asking have left.
    conn.Prepare("DELETE FROM versus_queue WHERE seen_until < ?").Bind(1, now).Run();
    auto me = QueueEntry(conn, call.account->rowId);
    if (!me) {
        look.answer = Json{{"Status", "NotQueued"}};
        look.settled = true;
        call.tx.Commit();
        return std::nullopt;
    }
    conn.Prepare("UPDATE versus_queue SET seen_until = ? WHERE account_id = ?")
        .Bind(1, now + holdMs + kQueueGraceMs)
        .Bind(2, me->account)
        .Run();
    if (auto match = TryPair(ctx, conn, caller, *me, now)) {
        look.answer = MatchedAnswer(conn, *match, me->account, now);
        look.settled = true;
        CommitAndWake(ctx, call.tx, {AccountTopic(match->playerAccount)});
        return std::nullopt;
    }
    look.answer = WaitingAnswer(*me, now);
    call.tx.Commit();
    return std::nullopt;
}

Response JoinVersusQueue(ServiceContext& ctx, std::string_view requestJson, const Caller& caller)
{
    RequestReader request(requestJson);
    const std::string characterId = request.String("CharacterId", true);
    if (!request.ok()) return Response::Failure(request.error());
    {
        const std::int64_t now = ctx.Now();
        SignedInTransaction call(ctx, caller, db::Transaction::Kind::Write);
        if (!call.account) return Response::Failure(call.error);
        db::Connection& conn = *call.conn;
        const CatalogItem* character = ctx.title.FindItem(characterId);
        if (!character || !IsOwnedOnce(*character))
            return Response::Failure(
                Error(BackendErrorCode::ItemNotFound, "That character is not in the roster (" + ShortText(characterId) + ")."));
        if (!OwnsCharacter(conn, *call.account, characterId))
            return Response::Failure(Error(BackendErrorCode::CharacterNotOwned,
                                           "You don't own " + ItemName(ctx.title, characterId) + " yet."));
        // A player still in a match rejoins it rather than queue for another.
        if (const auto open = OpenVersusOf(conn, call.account->rowId)) {
            const Json answer = MatchedAnswer(conn, *open, call.account->rowId, now);
            call.tx.Commit();
            return Response::Success(Dump(answer));
        }
        // One match at a time: an open match against the bot is abandoned, as a new one would.
        AbandonOpenBotMatch(conn, call.account->rowId, now);
        const auto known = QueueEntry(conn, call.account->rowId);
        conn.Prepare("DELETE FROM versus_queue WHERE account_id = ?").Bind(1, call.account->rowId).Run();
        conn.Prepare("INSERT INTO versus_queue (account_id, title_id, character_id, rating, joined_at, seen_until) "
                     "VALUES (?, ?, ?, ?, ?, ?)")
            .Bind(1, call.account->rowId)
            .Bind(2, caller.titleId)
            .Bind(3, characterId)
            .BindReal(4, ratings::CurrentRating(conn, call.account->rowId).rating)
            // Joining again keeps the place (and the widened band) already earned.
            .Bind(5, known ? known->joinedAt : now)
            .Bind(6, now + kQueueGraceMs)
            .Run();
        call.tx.Commit();
    }
    QueueLook look;
    if (auto refused = LookAtQueue(ctx, caller, 0, look)) return *refused;
    return Response::Success(Dump(look.answer));
}

// Long poll on the caller's place in the queue: answers at once when paired (or not queued),
// else when the wait is up, with the time waited and the band.
Response PollVersusQueue(ServiceContext& ctx, std::string_view requestJson, const Caller& caller)
{
    RequestReader request(requestJson);
    const auto waitMs = request.Int("WaitMs", 0, kLongestWaitMs, false);
    if (!request.ok()) return Response::Failure(request.error());
    const auto end = WaitEnd(waitMs.value_or(0));
    std::optional<ChangeFeed::Watch> watch;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        QueueLook look;
        if (auto refused = LookAtQueue(ctx, caller, std::max<std::int64_t>(0, left.count()), look)) return *refused;
        if (look.settled || left.count() <= 0) return Response::Success(Dump(look.answer));
        // Kept across looks; a pairing committed between the first look and the watch is caught
        // by the next look, a second later at most.
        if (!watch) watch.emplace(*ctx.feed, AccountTopic(look.account));
        watch->WaitUntil(std::min(end, std::chrono::steady_clock::now() + kQueueLookEvery));
    }
}

Response CancelVersusQueue(ServiceContext& ctx, std::string_view, const Caller& caller)
{
    const std::int64_t now = ctx.Now();
    SignedInTransaction call(ctx, caller, db::Transaction::Kind::Write);
    if (!call.account) return Response::Failure(call.error);
    db::Connection& conn = *call.conn;
    Json answer;
    // Too late once paired: the match has begun, and leaving it is a forfeit (LeaveMatch).
    if (const auto open = OpenVersusOf(conn, call.account->rowId)) {
        answer = MatchedAnswer(conn, *open, call.account->rowId, now);
    } else {
        auto q = conn.Prepare("DELETE FROM versus_queue WHERE account_id = ?");
        q.Bind(1, call.account->rowId).Run();
        answer["Status"] = "Cancelled";
    }
    call.tx.Commit();
    return Response::Success(Dump(answer));
}

} // namespace

bool IsVersusMatch(ServiceContext& ctx, std::string_view matchId)
{
    auto conn = ctx.pool.Acquire();
    auto q = conn->Prepare("SELECT 1 FROM matches WHERE match_id = ? AND kind = 'versus'");
    q.Bind(1, matchId);
    return q.Step();
}

Response PlayVersusRound(ServiceContext& ctx, const Caller& caller, std::string_view matchId, std::int64_t round,
                         Move move)
{
    return PlayVersus(ctx, caller, matchId, round, move);
}

bool InOpenVersusMatch(db::Connection& conn, std::int64_t accountRowId)
{
    return OpenVersusOf(conn, accountRowId).has_value();
}

void LeaveVersusQueue(db::Connection& conn, std::int64_t accountRowId)
{
    conn.Prepare("DELETE FROM versus_queue WHERE account_id = ?").Bind(1, accountRowId).Run();
}

void AddVersusOperations(OperationTable& table)
{
    table["JoinVersusQueue"] = JoinVersusQueue;
    table["PollVersusQueue"] = PollVersusQueue;
    table["CancelVersusQueue"] = CancelVersusQueue;
    table["GetVersusMatch"] = GetVersusMatch;
    table["LeaveMatch"] = LeaveMatch;
}

} // namespace backend
