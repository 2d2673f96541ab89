// Players' ratings between players: each account's current rating, every change of it as a row
// of rating_history naming the match, and the leaderboards read from them. An account that has
// never played a rated match has no row and stands on no board; it rates as a new player.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Database.h"
#include "combat_rules/Rating.h"

namespace backend::ratings {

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
    RatingChange a;
    RatingChange b;
    // The match was rated before: nothing changed, and the changes are the ones made then.
    bool alreadyApplied = false;
};

// Rates both players of a match and writes a history row for each, inside the caller's write
// transaction, so the ratings change together with whatever else ends the match. Applying the
// same match again changes nothing and answers what it did the first time. Nothing with `why`
// set, and nothing written, for a match that cannot be rated: no match id, one account twice, an
// account that does not exist or was deleted, accounts of different titles, a score outside 0..1,
// or a match id already rated for other accounts. It takes both accounts' locks in the ledger's
// order (ledger::LockAccounts); a caller that moves their money in the same transaction takes
// both locks itself before anything else, as every transaction over several accounts does.
std::optional<AppliedMatch> ApplyMatchResult(db::Connection& conn, const MatchResult& match, std::string* why);

// The account's current rating; a new player's when it has none.
combat_rules::Rating CurrentRating(db::Connection& conn, std::int64_t accountRowId);

struct LeaderboardEntry {
    // 1 for the best rating of the title.
    std::int64_t position = 0;
    std::string entityId;
    std::string displayName;
    combat_rules::Rating rating;
    std::int64_t matches = 0;
};

// The best `count` ratings of the title, best first; equal ratings by account row id, so the
// order never changes between two reads.
std::vector<LeaderboardEntry> Top(db::Connection& conn, std::string_view titleId, int count);

struct Neighbourhood {
    // The player's own entry; nothing for a player with no rating yet.
    std::optional<LeaderboardEntry> player;
    // Up to `count` entries above the player and up to `count` below, in board order, with the
    // player's own entry between them.
    std::vector<LeaderboardEntry> entries;
};

// The `count` entries above the account and the `count` below it on its title's board.
Neighbourhood AroundPlayer(db::Connection& conn, std::int64_t accountRowId, int count);

} // namespace backend::ratings
