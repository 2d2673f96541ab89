/*
 * Undoes an ended match for everyone it touched. Reads first decide whether the void may go ahead,
 * then the reward rows are summed per account and currency and the accounts are locked. Each
 * reward comes back out of the balance, with any shortfall booked as debt, and the rating changes
 * are undone through ratings::VoidMatchRatings. The match_voids row written last is what makes a
 * later call refuse. No transaction is opened here, so the caller's has to hold these writes
 * together.
 */
#include "MatchVoids.h"

#include <algorithm>
#include <map>
#include <vector>

#include "Ledger.h"
#include "Ratings.h"

namespace backend::matches {
namespace {

std::string EntityOf(db::Connection& conn, std::int64_t accountRowId)
{
    auto q = conn.Prepare("SELECT entity_id FROM accounts WHERE id = ?");
    q.Bind(1, accountRowId);
    return q.Step() ? q.Text(0) : std::string();
}

} // namespace

VoidOutcome VoidMatch(db::Connection& conn, std::int64_t accountRowId, std::string_view matchId, std::string_view voidedBy,
                      std::string_view reason, std::int64_t at)
{
    VoidOutcome outcome;
    // Each refusal returns before the first lock or write, so a refused call leaves the database
    // as it was.
    const auto refuse = [&](int status, std::string text) {
        outcome.status = status;
        outcome.refusal = std::move(text);
        return outcome;
    };
    // Stays empty when matches has no row of this player's under the id; the match can still be
    // voided if it rated them.
    std::optional<std::string> state;
    {
        auto q = conn.Prepare("SELECT state FROM matches WHERE match_id = ? AND account_id = ?");
        q.Bind(1, matchId).Bind(2, accountRowId);
        if (q.Step()) state = q.Text(0);
    }
    // Everyone the match rated, the account among them when it was rated at all.
    std::vector<std::int64_t> players;
    {
        auto q = conn.Prepare("SELECT DISTINCT account_id FROM rating_history WHERE match_id = ? ORDER BY account_id");
        q.Bind(1, matchId);
        while (q.Step()) players.push_back(q.Int(0));
    }
    const bool rated = std::find(players.begin(), players.end(), accountRowId) != players.end();
    if (!state && !rated) return refuse(404, "The player has no match with that id");
    if (state && *state == "open") return refuse(409, "That match is still being played; void it once it has ended");
    {
        auto q = conn.Prepare("SELECT voided_at FROM match_voids WHERE match_id = ?");
        q.Bind(1, matchId);
        if (q.Step()) return refuse(409, "That match was voided already");
    }

    // What the match paid, to whom: its reward rows (the debt payments made from them are rows
    // of their own, and the whole reward is what comes back).
    std::map<std::pair<std::int64_t, std::string>, std::int64_t> paid;
    {
        auto q = conn.Prepare("SELECT account_id, code, amount FROM ledger WHERE reason = ? AND reference = ? AND kind = 'currency'");
        q.Bind(1, ledger::reason::kMatchReward).Bind(2, matchId);
        while (q.Step()) paid[{q.Int(0), q.Text(1)}] += q.Int(2);
    }
    // One call takes the rated players, the rewarded ones and the named account together, because
    // locks taken in several goes could break the row id order. VoidMatchRatings locks again, for
    // accounts from the same history rows as players.
    std::vector<std::int64_t> locked = players;
    locked.push_back(accountRowId);
    for (const auto& [key, amount] : paid) locked.push_back(key.first);
    ledger::LockAccounts(conn, locked);

    outcome.detail["MatchId"] = std::string(matchId);
    Json rewards = Json::array();
    const ledger::Entry entry{ledger::reason::kMatchVoid, std::string(matchId), {}, at};
    for (const auto& [key, amount] : paid) {
        if (amount <= 0) continue;
        const auto& [account, code] = key;
        // The balance is read under the lock and caps what is taken, so the change cannot push it
        // below zero. A reward of 100 with 30 left takes 30 and books a debt of 70; with nothing
        // left, no balance row is written and all 100 are owed.
        const std::int64_t taken = std::min(amount, ledger::Balance(conn, account, code));
        if (taken > 0) ledger::ChangeBalance(conn, account, code, -taken, entry);
        const std::int64_t owed = amount - taken;
        if (owed > 0) ledger::ChangeDebt(conn, account, code, owed, entry);
        rewards.push_back({{"EntityId", EntityOf(conn, account)}, {"Code", code}, {"Paid", amount}, {"TakenBack", taken}, {"Owed", owed}});
    }
    Json changes = Json::array();
    for (const auto& voided : ratings::VoidMatchRatings(conn, matchId, at))
        changes.push_back({{"EntityId", EntityOf(conn, voided.accountRowId)},
                           {"Season", voided.season},
                           {"Before", voided.change.before.rating},
                           {"After", voided.change.after.rating}});
    conn.Prepare("INSERT INTO match_voids (match_id, voided_at, operator, reason) VALUES (?, ?, ?, ?)")
        .Bind(1, matchId)
        .Bind(2, at)
        .Bind(3, voidedBy)
        .Bind(4, reason)
        .Run();
    outcome.detail["Rewards"] = std::move(rewards);
    outcome.detail["Ratings"] = std::move(changes);
    return outcome;
}

} // namespace backend::matches
