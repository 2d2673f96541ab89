// Players' ratings between players: each account's current rating on the all-time board and on
// the board of each season it played in, every change of one as a row of rating_history naming
// the match, and the leaderboards read from them. An account that has never played a rated
// match has no row and stands on no board; it rates as a new player.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Database.h"
#include "backend/TitleData.h"
#include "combat_rules/Rating.h"

namespace backend::ratings {

// Which board: the all-time one, or a season's by its number.
inline constexpr std::int64_t kAllTime = 0;

// One finished match between two accounts of one title; `scoreA` is a's score (1 a win, 0.5 a
// draw, 0 a loss).
struct MatchResult {
    std::string_view matchId;
    std::int64_t accountA = 0;
    std::int64_t accountB = 0;
    double scoreA = 0;
    std::int64_t at = 0;
};

struct RatingChange {
    combat_rules::Rating before;
    combat_rules::Rating after;
};

struct AppliedMatch {
    // On the all-time board.
    RatingChange a;
    RatingChange b;
    // The season the match counted for (0 when it was played before the first season) and the
    // changes on its board.
    std::int64_t season = 0;
    RatingChange seasonA;
    RatingChange seasonB;
    // The match was rated before: nothing changed, and the changes are the ones made then.
    bool alreadyApplied = false;
};

// Rates both players of a match on the all-time board and on the board of the season the match
// ended in (by `calendar`), and writes a history row for each change, inside the caller's write
// transaction, so the ratings change together with whatever else ends the match. A player's
// first match of a season starts from their last season's rating, carried over. Applying the
// same match again changes nothing and answers what it did the first time. Nothing, with `why`
// set and nothing written, for a match that cannot be rated: no match id, one account twice, an
// account that does not exist or was deleted, accounts of different titles, a score outside
// 0..1, a match id already rated for other accounts, or a match that was voided.
// It takes both accounts' locks in the ledger's order (ledger::LockAccounts); a caller that
// moves their money in the same transaction takes both locks itself before anything else, as
// every transaction over several accounts does.
std::optional<AppliedMatch> ApplyMatchResult(db::Connection& conn, const SeasonCalendar& calendar, const MatchResult& match,
                                             std::string* why);

// One board's change taken back by a void.
struct VoidedChange {
    std::int64_t accountRowId = 0;
    std::int64_t season = kAllTime;
    // The rating before the void and after it: the match's change taken out of the current
    // rating, so matches played since keep theirs.
    RatingChange change;
};

// Takes a match's rating changes back, inside the caller's write transaction: on every board it
// changed, each player's rating, deviation and volatility lose what the match moved them by, and
// a history row of kind "void" says so. Empty when the match changed no rating or was voided
// before (a void is done once). Locks the players' accounts as ApplyMatchResult does.
std::vector<VoidedChange> VoidMatchRatings(db::Connection& conn, std::string_view matchId, std::int64_t at);

// The account's current rating on a board; a new player's when it has none.
combat_rules::Rating CurrentRating(db::Connection& conn, std::int64_t accountRowId, std::int64_t season = kAllTime);

struct LeaderboardEntry {
    // 1 for the best rating of the board.
    std::int64_t position = 0;
    std::string entityId;
    std::string displayName;
    combat_rules::Rating rating;
    std::int64_t matches = 0;
};

// The best `count` ratings of the title's board, best first; equal ratings by account row id, so
// the order never changes between two reads.
std::vector<LeaderboardEntry> Top(db::Connection& conn, std::string_view titleId, std::int64_t season, int count);

// The account's position on its title's board: 1 + the entries ahead of it; nothing for an
// account that stands on no such board.
std::optional<std::int64_t> PositionOf(db::Connection& conn, std::int64_t accountRowId, std::int64_t season);

struct Neighbourhood {
    // The player's own entry; nothing for a player with no rating on the board yet.
    std::optional<LeaderboardEntry> player;
    // Up to `count` entries above the player and up to `count` below, in board order, with the
    // player's own entry between them.
    std::vector<LeaderboardEntry> entries;
};

// The `count` entries above the account and the `count` below it on its title's board.
Neighbourhood AroundPlayer(db::Connection& conn, std::int64_t accountRowId, std::int64_t season, int count);

// Takes a deleted account off every board (its history rows stay with the anonymous row).
void RemoveFromBoards(db::Connection& conn, std::int64_t accountRowId);

// Counts every board's players again from the boards themselves, for ratings written in bulk
// (a restore, a benchmark's players) rather than by matches.
void RebuildRankCounts(db::Connection& conn);

// The rank counts' bucket of a rating: whole rating points, rounded down.
std::int64_t BucketOf(double rating);

} // namespace backend::ratings
