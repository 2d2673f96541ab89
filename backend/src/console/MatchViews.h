// What the console shows of matches: an account's matches with their rounds, its ratings on
// every board and their history, and the seasons of the calendar with their boards.
#pragma once

#include <cstdint>

#include "Database.h"
#include "ServiceContext.h"

namespace backend::console {

// How many of an account's newest matches and rating changes its page lists.
inline constexpr std::int64_t kMatchesShown = 50;
inline constexpr std::int64_t kRatingChangesShown = 100;

// The account's newest matches, newest first: start and end, characters, state, reward, each
// round with both moves and both hit points after it, and the void when there was one.
Json MatchesOf(db::Connection& conn, std::int64_t accountRowId);

// The account's rating on the all-time board and on every season's it played in (newest first),
// each with its position; `allTime` is null before its first rated match.
Json RatingsOf(db::Connection& conn, std::int64_t accountRowId, const SeasonCalendar& calendar);

// The account's newest rating changes, newest first: match, board, kind (a match or a void),
// before and after.
Json RatingHistoryOf(db::Connection& conn, std::int64_t accountRowId);

// The calendar and, newest first, its seasons up to the current one (at most `shown`), each with
// how many players it rated and its best `top`.
Json SeasonsOverview(db::Connection& conn, const SeasonCalendar& calendar, std::string_view titleId, std::int64_t now, int shown,
                     int top);

} // namespace backend::console
