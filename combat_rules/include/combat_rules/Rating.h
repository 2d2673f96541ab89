// A player's skill estimate between players (not against the bot), on the Glicko-2 scale: the
// rating, how uncertain it is (the deviation) and how erratic the player's results are (the
// volatility). Shared by the backend, which keeps the ratings, and the game, which shows them.
#pragma once

#include <optional>
#include <span>
#include <utility>

namespace combat_rules {

struct Rating {
    double rating = 0;
    double deviation = 0;
    double volatility = 0;
};

// Where every player starts, and the most uncertain a rating is ever allowed to become: a player
// who has not played for a long while is no less known than a new one.
inline constexpr Rating NEW_PLAYER_RATING{1500.0, 350.0, 0.06};

// How much a volatility may move in one rating period; the published recommendation is 0.3..1.2.
inline constexpr double RATING_SYSTEM_TAU = 0.5;

// One game of the rating period, seen from the rated player: the opponent's rating before the
// period and the player's score (1 a win, 0.5 a draw, 0 a loss).
struct RatedGame {
    Rating opponent;
    double score = 0;
};

// False for a rating that no update can start from: a value that is not finite, a deviation or
// volatility that is not positive.
bool IsValidRating(const Rating& rating);

// The player's rating after one rating period with these games; no games only widens the
// deviation. Nothing when the player, an opponent or a score (outside 0..1) is not valid.
std::optional<Rating> UpdateRating(const Rating& player, std::span<const RatedGame> games,
                                   double tau = RATING_SYSTEM_TAU);

// Both players' ratings after one match between them, treated as a rating period of its own;
// `scoreA` is player a's score. Nothing when either rating or the score is not valid.
std::optional<std::pair<Rating, Rating>> RateMatch(const Rating& a, const Rating& b, double scoreA,
                                                   double tau = RATING_SYSTEM_TAU);

} // namespace combat_rules
