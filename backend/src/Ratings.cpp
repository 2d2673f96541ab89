// Ratings are read and written by account row; the board's order is rating descending, then
// account row id ascending, which the rank index holds as it is, so a player's position is a
// count over the index entries before theirs and the entries around a player are two short
// range reads from it.
#include "Ratings.h"

#include <algorithm>

#include "Ledger.h"

namespace backend::ratings {
namespace {

using combat_rules::Rating;

struct RatedAccount {
    std::string titleId;
    std::optional<Rating> rating;
    std::int64_t matches = 0;
};

// The account's title and rating row; nothing for an account that does not exist or was deleted.
std::optional<RatedAccount> FindAccount(db::Connection& conn, std::int64_t accountRowId)
{
    auto q = conn.Prepare("SELECT a.title_id, r.rating, r.deviation, r.volatility, r.matches FROM accounts a "
                          "LEFT JOIN ratings r ON r.account_id = a.id "
                          "WHERE a.id = ? AND NOT EXISTS (SELECT 1 FROM account_deletions d WHERE d.account_id = a.id)");
    q.Bind(1, accountRowId);
    if (!q.Step()) return std::nullopt;
    RatedAccount found{q.Text(0), std::nullopt, 0};
    if (!q.IsNull(1)) {
        found.rating = Rating{q.Real(1), q.Real(2), q.Real(3)};
        found.matches = q.Int(4);
    }
    return found;
}

// The changes a match already made, by account; empty when it was never rated.
std::vector<std::pair<std::int64_t, RatingChange>> StoredChanges(db::Connection& conn, std::string_view matchId)
{
    std::vector<std::pair<std::int64_t, RatingChange>> changes;
    auto q = conn.Prepare("SELECT account_id, rating_before, deviation_before, volatility_before, rating_after, "
                          "deviation_after, volatility_after FROM rating_history WHERE match_id = ? ORDER BY id");
    q.Bind(1, matchId);
    while (q.Step())
        changes.emplace_back(q.Int(0), RatingChange{{q.Real(1), q.Real(2), q.Real(3)}, {q.Real(4), q.Real(5), q.Real(6)}});
    return changes;
}

void Store(db::Connection& conn, std::int64_t accountRowId, const RatedAccount& account, const RatingChange& change,
           const MatchResult& match)
{
    conn.Prepare("INSERT INTO ratings (account_id, title_id, rating, deviation, volatility, matches, updated_at) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?) "
                 "ON CONFLICT (account_id) DO UPDATE SET rating = excluded.rating, deviation = excluded.deviation, "
                 "volatility = excluded.volatility, matches = excluded.matches, updated_at = excluded.updated_at")
        .Bind(1, accountRowId)
        .Bind(2, account.titleId)
        .BindReal(3, change.after.rating)
        .BindReal(4, change.after.deviation)
        .BindReal(5, change.after.volatility)
        .Bind(6, account.matches + 1)
        .Bind(7, match.at)
        .Run();
    conn.Prepare("INSERT INTO rating_history (account_id, match_id, rating_before, deviation_before, volatility_before, "
                 "rating_after, deviation_after, volatility_after, at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, accountRowId)
        .Bind(2, match.matchId)
        .BindReal(3, change.before.rating)
        .BindReal(4, change.before.deviation)
        .BindReal(5, change.before.volatility)
        .BindReal(6, change.after.rating)
        .BindReal(7, change.after.deviation)
        .BindReal(8, change.after.volatility)
        .Bind(9, match.at)
        .Run();
}

LeaderboardEntry EntryOf(db::Query& q, std::int64_t position)
{
    return LeaderboardEntry{position, q.Text(0), q.IsNull(1) ? std::string() : q.Text(1), Rating{q.Real(2), q.Real(3), q.Real(4)},
                            q.Int(5)};
}

// The columns EntryOf reads, from ratings r joined to accounts a.
#define ZEPHON_ENTRY_COLUMNS "a.entity_id, a.display_name, r.rating, r.deviation, r.volatility, r.matches"

} // namespace

std::optional<AppliedMatch> ApplyMatchResult(db::Connection& conn, const MatchResult& match, std::string* why)
{
    auto refuse = [&](const char* reason) -> std::optional<AppliedMatch> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (match.matchId.empty()) return refuse("the match has no id");
    if (match.accountA == match.accountB) return refuse("a match needs two different accounts");
    if (!(match.scoreA >= 0.0 && match.scoreA <= 1.0)) return refuse("the score is outside 0..1");

    const auto stored = StoredChanges(conn, match.matchId);
    if (!stored.empty()) {
        const auto changeOf = [&](std::int64_t account) {
            return std::find_if(stored.begin(), stored.end(), [&](const auto& row) { return row.first == account; });
        };
        const auto a = changeOf(match.accountA);
        const auto b = changeOf(match.accountB);
        if (stored.size() != 2 || a == stored.end() || b == stored.end())
            return refuse("the match id was already rated for other accounts");
        return AppliedMatch{a->second, b->second, true};
    }

    // Both players' locks in the ledger's order, so two matches ending at once over the same
    // accounts never wait on each other's rating rows in opposite orders.
    ledger::LockAccounts(conn, {match.accountA, match.accountB});
    const auto a = FindAccount(conn, match.accountA);
    const auto b = FindAccount(conn, match.accountB);
    if (!a || !b) return refuse("an account of the match does not exist or was deleted");
    if (a->titleId != b->titleId) return refuse("the accounts belong to different titles");

    const Rating beforeA = a->rating.value_or(combat_rules::NEW_PLAYER_RATING);
    const Rating beforeB = b->rating.value_or(combat_rules::NEW_PLAYER_RATING);
    const auto rated = combat_rules::RateMatch(beforeA, beforeB, match.scoreA);
    if (!rated) return refuse("a stored rating cannot be updated");

    const AppliedMatch applied{{beforeA, rated->first}, {beforeB, rated->second}, false};
    Store(conn, match.accountA, *a, applied.a, match);
    Store(conn, match.accountB, *b, applied.b, match);
    return applied;
}

Rating CurrentRating(db::Connection& conn, std::int64_t accountRowId)
{
    auto q = conn.Prepare("SELECT rating, deviation, volatility FROM ratings WHERE account_id = ?");
    q.Bind(1, accountRowId);
    if (!q.Step()) return combat_rules::NEW_PLAYER_RATING;
    return Rating{q.Real(0), q.Real(1), q.Real(2)};
}

std::vector<LeaderboardEntry> Top(db::Connection& conn, std::string_view titleId, int count)
{
    std::vector<LeaderboardEntry> entries;
    auto q = conn.Prepare("SELECT " ZEPHON_ENTRY_COLUMNS " FROM ratings r JOIN accounts a ON a.id = r.account_id "
                          "WHERE r.title_id = ? ORDER BY r.rating DESC, r.account_id LIMIT ?");
    q.Bind(1, titleId).Bind(2, static_cast<std::int64_t>(count));
    while (q.Step()) entries.push_back(EntryOf(q, static_cast<std::int64_t>(entries.size()) + 1));
    return entries;
}

Neighbourhood AroundPlayer(db::Connection& conn, std::int64_t accountRowId, int count)
{
    Neighbourhood around;
    std::string titleId;
    {
        auto q = conn.Prepare("SELECT " ZEPHON_ENTRY_COLUMNS ", r.title_id FROM ratings r JOIN accounts a ON a.id = r.account_id "
                              "WHERE r.account_id = ?");
        q.Bind(1, accountRowId);
        if (!q.Step()) return around;
        around.player = EntryOf(q, 0);
        titleId = q.Text(6);
    }
    const double rating = around.player->rating.rating;
    // Ahead of the player: a better rating, or the same one on an older row id. The first
    // condition bounds the index range; the second picks the ties out of it.
    {
        auto q = conn.Prepare("SELECT COUNT(*) FROM ratings WHERE title_id = ? AND rating >= ? "
                              "AND (rating > ? OR account_id < ?)");
        q.Bind(1, titleId).BindReal(2, rating).BindReal(3, rating).Bind(4, accountRowId);
        q.Step();
        around.player->position = q.Int(0) + 1;
    }
    std::vector<LeaderboardEntry> above;
    {
        auto q = conn.Prepare("SELECT " ZEPHON_ENTRY_COLUMNS " FROM ratings r JOIN accounts a ON a.id = r.account_id "
                              "WHERE r.title_id = ? AND r.rating >= ? AND (r.rating > ? OR r.account_id < ?) "
                              "ORDER BY r.rating ASC, r.account_id DESC LIMIT ?");
        q.Bind(1, titleId).BindReal(2, rating).BindReal(3, rating).Bind(4, accountRowId).Bind(5, static_cast<std::int64_t>(count));
        while (q.Step()) above.push_back(EntryOf(q, around.player->position - 1 - static_cast<std::int64_t>(above.size())));
    }
    around.entries.assign(above.rbegin(), above.rend());
    around.entries.push_back(*around.player);
    {
        auto q = conn.Prepare("SELECT " ZEPHON_ENTRY_COLUMNS " FROM ratings r JOIN accounts a ON a.id = r.account_id "
                              "WHERE r.title_id = ? AND r.rating <= ? AND (r.rating < ? OR r.account_id > ?) "
                              "ORDER BY r.rating DESC, r.account_id LIMIT ?");
        q.Bind(1, titleId).BindReal(2, rating).BindReal(3, rating).Bind(4, accountRowId).Bind(5, static_cast<std::int64_t>(count));
        std::int64_t position = around.player->position;
        while (q.Step()) around.entries.push_back(EntryOf(q, ++position));
    }
    return around;
}

} // namespace backend::ratings
