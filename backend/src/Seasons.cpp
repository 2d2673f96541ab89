/*
 * Treats a calendar as back-to-back seasons of equal length in milliseconds: SeasonAt turns a
 * moment into a season number, and SeasonNumbered turns that number into its bounds.
 */
#include "Seasons.h"

#include <algorithm>
#include <cmath>

namespace backend::seasons {
namespace {

constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;

} // namespace

std::optional<Season> SeasonNumbered(const SeasonCalendar& calendar, std::int64_t number)
{
    if (number < 1) return std::nullopt;
    const std::int64_t length = std::int64_t{calendar.lengthDays} * kDayMs;
    const std::int64_t startsAt = calendar.startsAt + (number - 1) * length;
    return Season{number, startsAt, startsAt + length};
}

std::optional<Season> SeasonAt(const SeasonCalendar& calendar, std::int64_t at)
{
    // A zero length has to stop here, before it becomes the divisor below.
    if (at < calendar.startsAt || calendar.lengthDays == 0) return std::nullopt;
    // With 30-day seasons, day 29 gives 0 + 1 and day 30 gives 1 + 1.
    return SeasonNumbered(calendar, (at - calendar.startsAt) / (std::int64_t{calendar.lengthDays} * kDayMs) + 1);
}

combat_rules::Rating CarriedOver(const combat_rules::Rating& last, double deviationIncrease)
{
    const double raised = std::sqrt(last.deviation * last.deviation + deviationIncrease * deviationIncrease);
    return {last.rating, std::min(raised, combat_rules::NEW_PLAYER_RATING.deviation), last.volatility};
}

} // namespace backend::seasons
