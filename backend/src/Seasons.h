// Ranked seasons: which season a moment falls in, by the title's calendar, and the rating a
// player starts a season from.
#pragma once

#include <cstdint>
#include <optional>

#include "backend/TitleData.h"
#include "combat_rules/Rating.h"

namespace backend::seasons {

struct Season {
    // 1 for the first season of the calendar.
    std::int64_t number = 0;
    // Its first and its first-after-last millisecond (UTC, since the Unix epoch).
    std::int64_t startsAt = 0;
    std::int64_t endsAt = 0;
};

// The season under way at `at`; nothing before the first one starts.
std::optional<Season> SeasonAt(const SeasonCalendar& calendar, std::int64_t at);

// Season `number` of the calendar; nothing for a number below 1.
std::optional<Season> SeasonNumbered(const SeasonCalendar& calendar, std::int64_t number);

// Where a player's rating of a new season starts: the rating and volatility they ended their
// last rated season with, the deviation raised as for a player who was away
// (sqrt(deviation² + increase²)), but never past a new player's.
combat_rules::Rating CarriedOver(const combat_rules::Rating& last, double deviationIncrease);

} // namespace backend::seasons
