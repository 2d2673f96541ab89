// Ratings are read and written by account row. The all-time board is the `ratings` table and
// the seasons' boards `season_ratings`, one row per account and season; both are ordered by
// rating descending, then account row id ascending, which their rank indexes hold as they are, so
// the top and the entries around a player are short range reads. A player's position is the
// number of players ahead: `rating_counts` keeps how many players of a board stand in each whole
// rating point, so it is a sum over a few thousand buckets above the player's and a count inside
// their own, however many players the board holds.
#include "Ratings.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Ledger.h"
#include "Seasons.h"

namespace backend::ratings {
namespace {

using combat_rules::Rating;

namespace kind {
// Values of the kind column in rating_history. A single row of the second kind marks the whole
// match as voided, for ApplyMatchResult and VoidMatchRatings alike.
constexpr std::string_view kMatch = "match";
constexpr std::string_view kVoid = "void";
} // namespace kind

// The SQL that reads and writes one board: its table, and the condition naming the season in
// it. Statements bind the season last when `seasonal`.
struct Board {
    // The SQL in RemoveFromBoards and RebuildRankCounts writes the all-time board as a literal 0,
    // so kAllTime has to keep that value for the counts to match.
    std::int64_t season = kAllTime;
    bool seasonal() const { return season != kAllTime; }
    const char* table() const { return seasonal() ? "season_ratings" : "ratings"; }
    // " AND <prefix>season = ?" on a seasonal board, nothing on the all-time one.
    std::string SeasonIs(const char* prefix = "") const
    {
        // Starts with AND, so it can only follow a WHERE that already has a condition.
        return seasonal() ? std::string(" AND ") + prefix + "season = ?" : std::string();
    }
    void BindSeason(db::Query& q, int index) const
    {
        // Does nothing on the all-time board, whose SQL has no placeholder for a season; callers
        // need no check of their own.
        if (seasonal()) q.Bind(index, season);
    }
};

// A statement whose SQL is put together from the constant pieces above (never from input); the
// connection keeps it prepared by its text.
db::Query PrepareText(db::Connection& conn, const std::string& sql) { return conn.Prepare(sql.c_str()); }

struct BoardRow {
    Rating rating;
    std::int64_t matches = 0;
};

// Returns nothing for a player without a row on the board and leaves the starting rating to the
// caller, since it differs between the all-time board and a season.
std::optional<BoardRow> ReadBoardRow(db::Connection& conn, std::int64_t accountRowId, const Board& board)
{
    auto q = PrepareText(conn, std::string("SELECT rating, deviation, volatility, matches FROM ") + board.table()
                          + " WHERE account_id = ?" + board.SeasonIs());
    q.Bind(1, accountRowId);
    board.BindSeason(q, 2);
    if (!q.Step()) return std::nullopt;
    return BoardRow{{q.Real(0), q.Real(1), q.Real(2)}, q.Int(3)};
}

// What FindAccount read before a match is rated. An empty season means either that no season was
// asked for or that the player has no row in it yet.
struct RatedAccount {
    std::string titleId;
    std::optional<BoardRow> allTime;
    std::optional<BoardRow> season;
};

// The account's title and rows; nothing for an account that does not exist or was deleted.
std::optional<RatedAccount> FindAccount(db::Connection& conn, std::int64_t accountRowId, std::int64_t season)
{
    RatedAccount found;
    {
        // A deleted account can still have its accounts row, so the deletion record is checked as
        // well.
        auto q = conn.Prepare("SELECT a.title_id FROM accounts a WHERE a.id = ? "
                              "AND NOT EXISTS (SELECT 1 FROM account_deletions d WHERE d.account_id = a.id)");
        q.Bind(1, accountRowId);
        if (!q.Step()) return std::nullopt;
        found.titleId = q.Text(0);
    }
    found.allTime = ReadBoardRow(conn, accountRowId, Board{kAllTime});
    // Without this check a match outside any season would read the all-time row a second time and
    // pass it off as a season's.
    if (season != kAllTime) found.season = ReadBoardRow(conn, accountRowId, Board{season});
    return found;
}

// Where a player's rating of a season starts when they have none there yet: their latest
// earlier season's, carried over; a player from before seasons carries their all-time rating.
Rating SeasonStart(db::Connection& conn, std::int64_t accountRowId, std::int64_t season, const RatedAccount& account,
                   double deviationIncrease)
{
    // The latest earlier season need not be the one just before: a player with rows in seasons 2
    // and 4 who enters season 7 starts from season 4. The deviation increase is applied once,
    // however many seasons were missed.
    auto q = conn.Prepare("SELECT rating, deviation, volatility FROM season_ratings WHERE account_id = ? AND season < ? "
                          "ORDER BY season DESC LIMIT 1");
    q.Bind(1, accountRowId).Bind(2, season);
    if (q.Step()) return seasons::CarriedOver({q.Real(0), q.Real(1), q.Real(2)}, deviationIncrease);
    // This row was read before the match is written, so the all-time rating carried over does not
    // yet include the match being rated.
    if (account.allTime) return seasons::CarriedOver(account.allTime->rating, deviationIncrease);
    return combat_rules::NEW_PLAYER_RATING;
}

// One upsert serves both directions: a missing bucket is created with delta as its count, an
// existing one has delta added. A bucket that empties stays as a row of 0 players, which adds
// nothing to the sums PositionAt takes.
void CountInBucket(db::Connection& conn, std::string_view titleId, std::int64_t season, std::int64_t bucket, std::int64_t delta)
{
    conn.Prepare("INSERT INTO rating_counts (title_id, season, bucket, players) VALUES (?, ?, ?, ?) "
                 "ON CONFLICT (title_id, season, bucket) DO UPDATE SET players = rating_counts.players + excluded.players")
        .Bind(1, titleId)
        .Bind(2, season)
        .Bind(3, bucket)
        .Bind(4, delta)
        .Run();
}

// Writes the account's rating on a board and keeps the board's counts with it; `before` is
// the row it replaces, if any.
void WriteBoardRow(db::Connection& conn, std::int64_t accountRowId, std::string_view titleId, const Board& board,
                   const std::optional<BoardRow>& before, const BoardRow& after, std::int64_t at)
{
    // The upsert takes a first match and later ones down the same path. On a conflict title_id is
    // left as it was, so the title is set only when the row is created.
    if (board.seasonal())
        conn.Prepare("INSERT INTO season_ratings (account_id, season, title_id, rating, deviation, volatility, matches, updated_at) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
                     "ON CONFLICT (account_id, season) DO UPDATE SET rating = excluded.rating, deviation = excluded.deviation, "
                     "volatility = excluded.volatility, matches = excluded.matches, updated_at = excluded.updated_at")
            .Bind(1, accountRowId)
            .Bind(2, board.season)
            .Bind(3, titleId)
            .BindReal(4, after.rating.rating)
            .BindReal(5, after.rating.deviation)
            .BindReal(6, after.rating.volatility)
            .Bind(7, after.matches)
            .Bind(8, at)
            .Run();
    else
        conn.Prepare("INSERT INTO ratings (account_id, title_id, rating, deviation, volatility, matches, updated_at) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?) "
                     "ON CONFLICT (account_id) DO UPDATE SET rating = excluded.rating, deviation = excluded.deviation, "
                     "volatility = excluded.volatility, matches = excluded.matches, updated_at = excluded.updated_at")
            .Bind(1, accountRowId)
            .Bind(2, titleId)
            .BindReal(3, after.rating.rating)
            .BindReal(4, after.rating.deviation)
            .BindReal(5, after.rating.volatility)
            .Bind(6, after.matches)
            .Bind(7, at)
            .Run();
    // Counts move only when the whole point changes. From 1499.8 to 1512.3, bucket 1499 loses a
    // player and 1512 gains one; from 1500.2 to 1500.9 nothing is written. This relies on `before`
    // being the row as it stands now: a stale one would take the player out of a bucket they are
    // not in.
    const std::int64_t newBucket = BucketOf(after.rating.rating);
    if (before && BucketOf(before->rating.rating) == newBucket) return;
    // A player new to the board has no old bucket to leave, so only the addition below runs and
    // the board's total grows by one.
    if (before) CountInBucket(conn, titleId, board.season, BucketOf(before->rating.rating), -1);
    CountInBucket(conn, titleId, board.season, newBucket, 1);
}

// Only ever inserts. The full rating on both sides of the change is kept, because VoidMatchRatings
// works from the difference and ApplyMatchResult answers a repeated call from it.
void WriteHistory(db::Connection& conn, std::int64_t accountRowId, std::string_view matchId, std::int64_t season,
                  std::string_view kindName, const RatingChange& change, std::int64_t at)
{
    conn.Prepare("INSERT INTO rating_history (account_id, match_id, season, kind, rating_before, deviation_before, "
                 "volatility_before, rating_after, deviation_after, volatility_after, at) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, accountRowId)
        .Bind(2, matchId)
        .Bind(3, season)
        .Bind(4, kindName)
        .BindReal(5, change.before.rating)
        .BindReal(6, change.before.deviation)
        .BindReal(7, change.before.volatility)
        .BindReal(8, change.after.rating)
        .BindReal(9, change.after.deviation)
        .BindReal(10, change.after.volatility)
        .Bind(11, at)
        .Run();
}

// One row of rating_history. A match rated inside a season leaves four of them, two players on two
// boards; one outside any season leaves two.
struct StoredChange {
    std::int64_t accountRowId = 0;
    std::int64_t season = kAllTime;
    std::string kindName;
    RatingChange change;
};

// Selects by match id alone, so rows written for other accounts under the same id come back too,
// and so do void rows. Callers have to check for both.
std::vector<StoredChange> StoredChanges(db::Connection& conn, std::string_view matchId)
{
    std::vector<StoredChange> changes;
    auto q = conn.Prepare("SELECT account_id, season, kind, rating_before, deviation_before, volatility_before, rating_after, "
                          "deviation_after, volatility_after FROM rating_history WHERE match_id = ? ORDER BY id");
    q.Bind(1, matchId);
    while (q.Step())
        changes.push_back({q.Int(0), q.Int(1), q.Text(2), {{q.Real(3), q.Real(4), q.Real(5)}, {q.Real(6), q.Real(7), q.Real(8)}}});
    return changes;
}

// Reads by column number, so it depends on the order in kEntryColumns. The position comes from the
// caller because the SQL does not compute it, and a null display name becomes an empty string.
LeaderboardEntry EntryOf(db::Query& q, std::int64_t position)
{
    return LeaderboardEntry{position, q.Text(0), q.IsNull(1) ? std::string() : q.Text(1), Rating{q.Real(2), q.Real(3), q.Real(4)},
                            q.Int(5)};
}

// The columns EntryOf reads, from a board r joined to accounts a.
constexpr const char* kEntryColumns = "a.entity_id, a.display_name, r.rating, r.deviation, r.volatility, r.matches";

// Fixes the aliases r and a that callers use in the conditions they append; the trailing space
// lets a WHERE follow directly.
std::string EntriesFrom(const Board& board)
{
    return std::string("SELECT ") + kEntryColumns + " FROM " + board.table() + " r JOIN accounts a ON a.id = r.account_id ";
}

// A deviation or volatility a void leaves: what the match moved it by, taken out, but never
// past `most` nor down to nothing (then it stays as it is).
double Restored(double now, double before, double after, double most)
{
    // Takes out the match's own step, not everything since. If the match moved a deviation from
    // 200 to 150 and it now stands at 90, the result is 140.
    const double restored = now + (before - after);
    // With a step from 50 to 80 and a present value of 25 the sum is -5, so 25 is kept. Written as
    // a negation, the test also catches NaN.
    if (!(restored > 0.0)) return now;
    return std::min(restored, most);
}

} // namespace

std::int64_t BucketOf(double rating) { return static_cast<std::int64_t>(std::floor(rating)); }

// Rates a match once per id. It checks the input, locks both accounts, answers a repeat from the
// stored history, and otherwise computes every new rating before storing any. All refusals
// therefore come before the first write. The caller's transaction has to span the call, so that
// board rows, counts and history change together.
std::optional<AppliedMatch> ApplyMatchResult(db::Connection& conn, const SeasonCalendar& calendar, const MatchResult& match,
                                             std::string* why)
{
    auto refuse = [&](const char* reason) -> std::optional<AppliedMatch> {
        // The reason is optional: a caller that passes null just gets the empty result.
        if (why) *why = reason;
        return std::nullopt;
    };
    if (match.matchId.empty()) return refuse("the match has no id");
    if (match.accountA == match.accountB) return refuse("a match needs two different accounts");
    // Phrased as "not inside the range" so that a NaN score, which fails every comparison, is
    // refused as well.
    if (!(match.scoreA >= 0.0 && match.scoreA <= 1.0)) return refuse("the score is outside 0..1");

    // Both players' locks in the ledger's order, so two matches ending at once over the same
    // accounts never wait on each other's rating rows in opposite orders.
    ledger::LockAccounts(conn, {match.accountA, match.accountB});
    // Looked up only once the locks are held; an earlier look could miss rows that another call
    // for the same match was about to write.
    const auto stored = StoredChanges(conn, match.matchId);
    if (!stored.empty()) {
        AppliedMatch applied;
        applied.alreadyApplied = true;
        // Counts all-time rows, of which each rated player has one, so 2 means that both accounts
        // of this call were in the stored match. Changes are matched by account, so a repeat that
        // names the players the other way round gets its a and b swapped to fit.
        int found = 0;
        for (const auto& row : stored) {
            if (row.kindName == kind::kVoid) return refuse("the match was voided");
            const bool isA = row.accountRowId == match.accountA;
            if (!isA && row.accountRowId != match.accountB) return refuse("the match id was already rated for other accounts");
            if (row.season == kAllTime) {
                (isA ? applied.a : applied.b) = row.change;
                ++found;
            } else {
                applied.season = row.season;
                (isA ? applied.seasonA : applied.seasonB) = row.change;
            }
        }
        if (found != 2) return refuse("the match id was already rated for other accounts");
        return applied;
    }

    // The match's own time picks the season, not the moment of the call. Outside any season the
    // number is kAllTime, and every seasonal step below is skipped.
    const auto season = seasons::SeasonAt(calendar, match.at);
    const std::int64_t seasonNumber = season ? season->number : kAllTime;
    const auto a = FindAccount(conn, match.accountA, seasonNumber);
    const auto b = FindAccount(conn, match.accountB, seasonNumber);
    if (!a || !b) return refuse("an account of the match does not exist or was deleted");
    if (a->titleId != b->titleId) return refuse("the accounts belong to different titles");

    const Rating beforeA = a->allTime ? a->allTime->rating : combat_rules::NEW_PLAYER_RATING;
    const Rating beforeB = b->allTime ? b->allTime->rating : combat_rules::NEW_PLAYER_RATING;
    // Both results come from the two ratings before the match, so neither player is rated against
    // the other's new value. The first of the pair is A's.
    const auto rated = combat_rules::RateMatch(beforeA, beforeB, match.scoreA);
    if (!rated) return refuse("a stored rating cannot be updated");
    AppliedMatch applied{{beforeA, rated->first}, {beforeB, rated->second}, seasonNumber, {}, {}, false};

    std::optional<std::pair<Rating, Rating>> ratedSeason;
    // The season is rated separately from its own starting values, so one match can move a player
    // by different amounts on the two boards.
    if (seasonNumber != kAllTime) {
        const Rating startA = a->season ? a->season->rating
                                        : SeasonStart(conn, match.accountA, seasonNumber, *a, calendar.deviationIncrease);
        const Rating startB = b->season ? b->season->rating
                                        : SeasonStart(conn, match.accountB, seasonNumber, *b, calendar.deviationIncrease);
        ratedSeason = combat_rules::RateMatch(startA, startB, match.scoreA);
        // Nothing has been stored yet at this point, so a failure here does not leave the all-time
        // board changed alone.
        if (!ratedSeason) return refuse("a stored rating cannot be updated");
        applied.seasonA = {startA, ratedSeason->first};
        applied.seasonB = {startB, ratedSeason->second};
    }

    // Writes one player's rows, board first and then history, for all time and then the season.
    // The first row on a board gets a match count of 1, even when the season's rating was carried
    // over; the history then shows the carried-over start as the rating before.
    const auto store = [&](std::int64_t account, const RatedAccount& rows, const RatingChange& allTime, const RatingChange& ofSeason) {
        WriteBoardRow(conn, account, rows.titleId, Board{kAllTime}, rows.allTime,
                      {allTime.after, (rows.allTime ? rows.allTime->matches : 0) + 1}, match.at);
        WriteHistory(conn, account, match.matchId, kAllTime, kind::kMatch, allTime, match.at);
        if (seasonNumber == kAllTime) return;
        WriteBoardRow(conn, account, rows.titleId, Board{seasonNumber}, rows.season,
                      {ofSeason.after, (rows.season ? rows.season->matches : 0) + 1}, match.at);
        WriteHistory(conn, account, match.matchId, seasonNumber, kind::kMatch, ofSeason, match.at);
    };
    store(match.accountA, *a, applied.a, applied.seasonA);
    store(match.accountB, *b, applied.b, applied.seasonB);
    return applied;
}

// Subtracts what the match did instead of putting old ratings back, so later matches keep their
// effect: a player taken from 1500 to 1516 who now stands at 1540 ends at 1524. Returns nothing
// for a match that rated nobody or was voided already, and otherwise one change for each board row
// still there.
std::vector<VoidedChange> VoidMatchRatings(db::Connection& conn, std::string_view matchId, std::int64_t at)
{
    std::vector<VoidedChange> voided;
    auto stored = StoredChanges(conn, matchId);
    if (stored.empty()) return voided;
    std::vector<std::int64_t> accounts;
    for (const auto& row : stored) {
        if (row.kindName == kind::kVoid) return voided;
        accounts.push_back(row.accountRowId);
    }
    // Taken before the current ratings are read, so another match cannot change them between the
    // read and the write.
    ledger::LockAccounts(conn, accounts);
    for (const auto& row : stored) {
        const Board board{row.season};
        const auto current = ReadBoardRow(conn, row.accountRowId, board);
        // A deleted account's rows left the boards; its history says what the match did.
        if (!current) continue;
        // The history rows carry no title, but the bucket counts are kept per title, so it is
        // looked up here.
        std::string titleId;
        {
            auto q = conn.Prepare("SELECT title_id FROM accounts WHERE id = ?");
            q.Bind(1, row.accountRowId);
            if (!q.Step()) continue;
            titleId = q.Text(0);
        }
        const Rating& before = row.change.before;
        const Rating& after = row.change.after;
        const Rating now = current->rating;
        // The rating has no bounds of its own. The deviation may not rise above a new player's,
        // nor the volatility above 1.0.
        const Rating restored{now.rating - (after.rating - before.rating),
                              Restored(now.deviation, before.deviation, after.deviation, combat_rules::NEW_PLAYER_RATING.deviation),
                              Restored(now.volatility, before.volatility, after.volatility, 1.0)};
        // The voided match no longer counts as played; the floor of 0 keeps the number from going
        // negative.
        WriteBoardRow(conn, row.accountRowId, titleId, board, current, {restored, std::max<std::int64_t>(current->matches - 1, 0)}, at);
        const RatingChange change{now, restored};
        // Records the step really made, from the present rating to the restored one. It need not
        // mirror the match's row, since later matches have moved the rating and Restored may have
        // held a value back.
        WriteHistory(conn, row.accountRowId, matchId, row.season, kind::kVoid, change, at);
        voided.push_back({row.accountRowId, row.season, change});
    }
    return voided;
}

// A player without a row on the board gets the new player's rating, for a season too: the
// carried-over start is worked out only when a match is rated.
Rating CurrentRating(db::Connection& conn, std::int64_t accountRowId, std::int64_t season)
{
    const auto row = ReadBoardRow(conn, accountRowId, Board{season});
    return row ? row->rating : combat_rules::NEW_PLAYER_RATING;
}

// Positions are simply counted from 1 as rows arrive, which is right because the query sorts in
// board order from the very top. Equal ratings still get different positions, the lower account
// row id first.
std::vector<LeaderboardEntry> Top(db::Connection& conn, std::string_view titleId, std::int64_t season, int count)
{
    const Board board{season};
    std::vector<LeaderboardEntry> entries;
    auto q = PrepareText(conn, EntriesFrom(board) + "WHERE r.title_id = ?" + board.SeasonIs("r.")
                          + " ORDER BY r.rating DESC, r.account_id LIMIT ?");
    q.Bind(1, titleId);
    board.BindSeason(q, 2);
    // The season takes placeholder 2 on a seasonal board and pushes the limit to 3.
    q.Bind(board.seasonal() ? 3 : 2, static_cast<std::int64_t>(count));
    while (q.Step()) entries.push_back(EntryOf(q, static_cast<std::int64_t>(entries.size()) + 1));
    return entries;
}

namespace {

// The position of a player with this rating on the board, from the bucket counts above theirs
// and a count inside their own bucket.
std::int64_t PositionAt(db::Connection& conn, std::string_view titleId, const Board& board, double rating, std::int64_t accountRowId)
{
    const std::int64_t bucket = BucketOf(rating);
    std::int64_t ahead = 0;
    {
        // For a rating of 1500.4 this adds up buckets 1501 and higher, leaving only 1500.4 up to
        // 1501 to be counted row by row. COALESCE covers the leader's case, where no bucket lies
        // above and SUM would be null.
        auto q = conn.Prepare("SELECT COALESCE(SUM(players), 0) FROM rating_counts WHERE title_id = ? AND season = ? AND bucket > ?");
        q.Bind(1, titleId).Bind(2, board.season).Bind(3, bucket);
        if (q.Step()) ahead += q.Int(0);
    }
    {
        // Ahead inside the bucket: a better rating, or the same one on an older row id. The
        // first two conditions bound the index range; the last picks the ties out of it.
        auto q = PrepareText(conn, std::string("SELECT COUNT(*) FROM ") + board.table() + " WHERE title_id = ?" + board.SeasonIs()
                              + " AND rating >= ? AND rating < ? AND (rating > ? OR account_id < ?)");
        int i = 1;
        q.Bind(i++, titleId);
        if (board.seasonal()) q.Bind(i++, board.season);
        // The upper edge is exclusive and is where the summed buckets begin, so nobody is counted
        // twice. The rating is bound again for the tie test, which leaves out the player's own
        // row: its rating is not greater and its id not lower.
        q.BindReal(i++, rating).BindReal(i++, static_cast<double>(bucket + 1)).BindReal(i++, rating).Bind(i++, accountRowId);
        if (q.Step()) ahead += q.Int(0);
    }
    return ahead + 1;
}

} // namespace

// Returns nothing for a player who is not on the board; otherwise the stored rating and title are
// handed to PositionAt.
std::optional<std::int64_t> PositionOf(db::Connection& conn, std::int64_t accountRowId, std::int64_t season)
{
    const Board board{season};
    auto q = PrepareText(conn, std::string("SELECT title_id, rating FROM ") + board.table() + " WHERE account_id = ?" + board.SeasonIs());
    q.Bind(1, accountRowId);
    board.BindSeason(q, 2);
    if (!q.Step()) return std::nullopt;
    const std::string titleId = q.Text(0);
    const double rating = q.Real(1);
    return PositionAt(conn, titleId, board, rating, accountRowId);
}

// Builds the list from three reads: the player, up to `count` entries above and up to `count`
// below, so it holds at most 2 * count + 1. For a player without a row on the board both the
// player and the entries stay empty.
Neighbourhood AroundPlayer(db::Connection& conn, std::int64_t accountRowId, std::int64_t season, int count)
{
    const Board board{season};
    Neighbourhood around;
    std::string titleId;
    {
        auto q = PrepareText(conn, std::string("SELECT ") + kEntryColumns + ", r.title_id FROM " + board.table()
                                       + " r JOIN accounts a ON a.id = r.account_id WHERE r.account_id = ?" + board.SeasonIs("r."));
        q.Bind(1, accountRowId);
        board.BindSeason(q, 2);
        if (!q.Step()) return around;
        // The 0 only fills the place until PositionAt has run; the statement also selects title_id
        // as column 6, right after the six that EntryOf reads.
        around.player = EntryOf(q, 0);
        titleId = q.Text(6);
    }
    const double rating = around.player->rating.rating;
    around.player->position = PositionAt(conn, titleId, board, rating, accountRowId);
    // Shared by the two range statements below, which must keep their placeholders in the same
    // order: title, season if any, rating twice, account, limit.
    const auto bindRange = [&](db::Query& q) {
        int i = 1;
        q.Bind(i++, titleId);
        if (board.seasonal()) q.Bind(i++, board.season);
        q.BindReal(i++, rating).BindReal(i++, rating).Bind(i++, accountRowId).Bind(i++, static_cast<std::int64_t>(count));
    };
    std::vector<LeaderboardEntry> above;
    {
        // Sorted worst first, so the limit keeps the players nearest above and not the leaders.
        // For a player at 10 the rows arrive as positions 9, 8, 7.
        auto q = PrepareText(conn, EntriesFrom(board) + "WHERE r.title_id = ?" + board.SeasonIs("r.")
                              + " AND r.rating >= ? AND (r.rating > ? OR r.account_id < ?) "
                                "ORDER BY r.rating ASC, r.account_id DESC LIMIT ?");
        bindRange(q);
        while (q.Step()) above.push_back(EntryOf(q, around.player->position - 1 - static_cast<std::int64_t>(above.size())));
    }
    // Turned round to run best first, like the rest of the list.
    around.entries.assign(above.rbegin(), above.rend());
    around.entries.push_back(*around.player);
    {
        auto q = PrepareText(conn, EntriesFrom(board) + "WHERE r.title_id = ?" + board.SeasonIs("r.")
                              + " AND r.rating <= ? AND (r.rating < ? OR r.account_id > ?) "
                                "ORDER BY r.rating DESC, r.account_id LIMIT ?");
        bindRange(q);
        // Counts on from the player: after 10 come 11 and 12.
        std::int64_t position = around.player->position;
        while (q.Step()) around.entries.push_back(EntryOf(q, ++position));
    }
    return around;
}

void RemoveFromBoards(db::Connection& conn, std::int64_t accountRowId)
{
    // The ratings have to be collected before the deletes, since they alone tell which bucket of
    // each board to lower.
    std::vector<std::pair<std::string, std::pair<std::int64_t, double>>> rows;
    {
        auto q = conn.Prepare("SELECT title_id, 0, rating FROM ratings WHERE account_id = ? "
                              "UNION ALL SELECT title_id, season, rating FROM season_ratings WHERE account_id = ?");
        q.Bind(1, accountRowId).Bind(2, accountRowId);
        while (q.Step()) rows.push_back({q.Text(0), {q.Int(1), q.Real(2)}});
    }
    for (const auto& [titleId, board] : rows) CountInBucket(conn, titleId, board.first, BucketOf(board.second), -1);
    // Only the boards lose their rows. The history stays, and VoidMatchRatings passes over a
    // player whose board row is gone.
    conn.Prepare("DELETE FROM ratings WHERE account_id = ?").Bind(1, accountRowId).Run();
    conn.Prepare("DELETE FROM season_ratings WHERE account_id = ?").Bind(1, accountRowId).Run();
}

// Throws the counts away and groups them afresh from the two board tables. The counts are right
// again only after all three statements, so they belong in one transaction.
void RebuildRankCounts(db::Connection& conn)
{
    // The same rounding down as BucketOf: SQLite's CAST truncates towards zero.
    const bool postgresql = conn.engine() == db::Engine::Postgresql;
    conn.Execute("DELETE FROM rating_counts");
    // The comparison yields 1 or 0 in SQLite and corrects the cast: -0.5 casts to 0, which is
    // greater, so 1 comes off and gives -1, while 1500.7 casts to 1500 and stays. Column 2 is the
    // constant season and needs no grouping.
    conn.Execute(postgresql ? "INSERT INTO rating_counts (title_id, season, bucket, players) "
                              "SELECT title_id, 0, floor(rating)::BIGINT, COUNT(*) FROM ratings GROUP BY 1, 3"
                            : "INSERT INTO rating_counts (title_id, season, bucket, players) "
                              "SELECT title_id, 0, CAST(rating AS INTEGER) - (CAST(rating AS INTEGER) > rating), COUNT(*) "
                              "FROM ratings GROUP BY 1, 3");
    // Here the season is a real column and is grouped too, so each season gets buckets of its own.
    conn.Execute(postgresql ? "INSERT INTO rating_counts (title_id, season, bucket, players) "
                              "SELECT title_id, season, floor(rating)::BIGINT, COUNT(*) FROM season_ratings GROUP BY 1, 2, 3"
                            : "INSERT INTO rating_counts (title_id, season, bucket, players) "
                              "SELECT title_id, season, CAST(rating AS INTEGER) - (CAST(rating AS INTEGER) > rating), COUNT(*) "
                              "FROM season_ratings GROUP BY 1, 2, 3");
}

} // namespace backend::ratings
