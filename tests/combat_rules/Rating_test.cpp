/*
 * Checks the Glicko-2 arithmetic at two entry points: UpdateRating, which rates one player over a
 * period's list of games, and RateMatch, which rates both sides of a single game. Exact figures
 * are tested where they are known; elsewhere the tests hold results to directions and bounds.
 * Invalid input must come back as an empty optional, so each test checks has_value before reading
 * a result.
 */
#include "combat_rules/Rating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using combat_rules::NEW_PLAYER_RATING;
using combat_rules::RatedGame;
using combat_rules::Rating;
using combat_rules::RateMatch;
using combat_rules::UpdateRating;

namespace {

// NaN makes every ordered comparison false, so a range check written as "below 0 or above 1" would
// let it through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The worked example published with the algorithm: a 1500/200/0.06 player wins against 1400/30
// and loses against 1550/100 and 1700/300, with tau 0.5.
TEST(Rating, MatchesThePublishedWorkedExample)
{
    // All three games go in one call because the algorithm rates a period as a whole; feeding them
    // one at a time would give other figures.
    const std::vector<RatedGame> games{
        {{1400, 30, 0.06}, 1.0},
        {{1550, 100, 0.06}, 0.0},
        {{1700, 300, 0.06}, 0.0},
    };
    // Tau is passed explicitly so that the expected figures do not depend on the default.
    const auto updated = UpdateRating({1500, 200, 0.06}, games, 0.5);
    ASSERT_TRUE(updated.has_value());
    EXPECT_NEAR(updated->rating, 1464.06, 0.01);
    EXPECT_NEAR(updated->deviation, 151.52, 0.01);
    EXPECT_NEAR(updated->volatility, 0.05999, 0.00001);
}

TEST(Rating, NewPlayerStartsAt1500With350And006)
{
    EXPECT_EQ(NEW_PLAYER_RATING.rating, 1500.0);
    EXPECT_EQ(NEW_PLAYER_RATING.deviation, 350.0);
    EXPECT_EQ(NEW_PLAYER_RATING.volatility, 0.06);
}

TEST(Rating, APeriodWithoutGamesOnlyWidensTheDeviationUpToANewPlayers)
{
    // Without games only the deviation moves: the volatility, scaled to rating points by 173.7178,
    // is about 10.42, and sqrt(6400 + 108.6) gives about 80.68.
    const auto settled = UpdateRating({1620, 80, 0.06}, {});
    ASSERT_TRUE(settled.has_value());
    EXPECT_EQ(settled->rating, 1620);
    EXPECT_NEAR(settled->deviation, std::sqrt(80.0 * 80.0 + std::pow(0.06 * 173.7178, 2)), 1e-6);
    EXPECT_EQ(settled->volatility, 0.06);

    // Uncapped, this would be sqrt(122500 + 108.6), about 350.16; the cap brings it back to
    // exactly 350.
    const auto unknown = UpdateRating(NEW_PLAYER_RATING, {});
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->deviation, 350.0);
}

struct MatchCase {
    const char* name;
    Rating a;
    Rating b;
    // Seen from a: 1 is a win, 0 a loss, 0.5 a draw. The test compares with exactly 1.0 and 0.0,
    // so anything else is checked as a draw.
    double scoreA;
};

class RateMatchCases : public testing::TestWithParam<MatchCase> {};

// Whatever the two ratings, a match keeps these: the winner gains and the loser loses, a draw
// moves both towards each other, the deviations do not grow, and the volatility stays sensible.
TEST_P(RateMatchCases, MovesRatingsTheWayTheResultSays)
{
    const auto& c = GetParam();
    const auto rated = RateMatch(c.a, c.b, c.scoreA);
    ASSERT_TRUE(rated.has_value());
    const auto& [a, b] = *rated;
    if (c.scoreA == 1.0) {
        EXPECT_GT(a.rating, c.a.rating);
        EXPECT_LT(b.rating, c.b.rating);
    } else if (c.scoreA == 0.0) {
        EXPECT_LT(a.rating, c.a.rating);
        EXPECT_GT(b.rating, c.b.rating);
    } else if (c.a.rating == c.b.rating && c.a.deviation == c.b.deviation) {
        EXPECT_NEAR(a.rating, c.a.rating, 1e-9);
        EXPECT_NEAR(b.rating, c.b.rating, 1e-9);
    } else if (c.a.rating < c.b.rating) {
        // Directions for an unequal draw are checked with a as the lower rated side, so list the
        // underdog first in such a case.
        EXPECT_GT(a.rating, c.a.rating);
        EXPECT_LT(b.rating, c.b.rating);
    }
    // A game never leaves a rating less certain than a period without one would; an uncertain
    // rating is made more certain by it.
    for (const auto& [before, after] : {std::pair{c.a, a}, std::pair{c.b, b}}) {
        // The bound is the deviation after a period without games, plus 0.1% slack: from 50 at
        // volatility 0.06 it is about 51.07, or 51.12 with the slack.
        EXPECT_LE(after.deviation, UpdateRating(before, {})->deviation * 1.001);
        // Below 100 a deviation may grow: a lopsided game tells so little that the volatility's
        // widening outweighs it, as for 2400 against 1000 at deviation 50.
        if (before.deviation >= 100) EXPECT_LT(after.deviation, before.deviation);
    }
    EXPECT_GT(a.volatility, 0.0);
    EXPECT_LT(a.volatility, 2 * c.a.volatility);
    EXPECT_GT(b.volatility, 0.0);
    EXPECT_LT(b.volatility, 2 * c.b.volatility);
}

// Braced ratings read rating, deviation, volatility. The names become test name suffixes, so they
// must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rating, RateMatchCases,
    testing::Values(MatchCase{"NewPlayersWin", NEW_PLAYER_RATING, NEW_PLAYER_RATING, 1.0},
                    MatchCase{"NewPlayersLoss", NEW_PLAYER_RATING, NEW_PLAYER_RATING, 0.0},
                    MatchCase{"EqualDraw", {1500, 200, 0.06}, {1500, 200, 0.06}, 0.5},
                    MatchCase{"UnderdogDraws", {1300, 60, 0.06}, {1900, 60, 0.06}, 0.5},
                    MatchCase{"UpsetWin", {1000, 50, 0.06}, {2400, 50, 0.06}, 1.0},
                    MatchCase{"FavouriteWins", {2400, 50, 0.06}, {1000, 50, 0.06}, 1.0},
                    MatchCase{"SettledAgainstNew", {1800, 40, 0.05}, NEW_PLAYER_RATING, 0.0},
                    MatchCase{"HighVolatility", {1500, 300, 0.5}, {1500, 30, 0.01}, 1.0}),
    [](const testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

TEST(Rating, AnUncertainPlayerMovesMoreThanASettledOneForTheSameResult)
{
    const auto rated = RateMatch(NEW_PLAYER_RATING, {1500, 50, 0.06}, 1.0);
    ASSERT_TRUE(rated.has_value());
    // Compares sizes of movement: the winner's gain on the left, the loser's drop on the right.
    EXPECT_GT(rated->first.rating - 1500, 1500 - rated->second.rating);
}

TEST(Rating, AWinExpectedBeyondDoubtHardlyMovesAnything)
{
    // With 2000 points between them the expected score is about 0.99999, so the win leaves almost
    // nothing to correct.
    const auto rated = RateMatch({2800, 30, 0.06}, {800, 30, 0.06}, 1.0);
    ASSERT_TRUE(rated.has_value());
    EXPECT_NEAR(rated->first.rating, 2800, 0.01);
    EXPECT_NEAR(rated->second.rating, 800, 0.01);
}

struct InvalidCase {
    const char* name;
    Rating player;
    Rating opponent;
    double score;
};

class InvalidRatingCases : public testing::TestWithParam<InvalidCase> {};

// Both entry points get the same input, since each must refuse it by itself.
TEST_P(InvalidRatingCases, AreRefusedRatherThanComputed)
{
    const auto& c = GetParam();
    const RatedGame game{c.opponent, c.score};
    EXPECT_FALSE(UpdateRating(c.player, std::span(&game, 1)).has_value());
    EXPECT_FALSE(RateMatch(c.player, c.opponent, c.score).has_value());
}

// Each case spoils a single value and keeps the rest valid, so a refusal can only come from that
// value. The infinite deviation is positive, so a check for "above zero" alone would accept it.
INSTANTIATE_TEST_SUITE_P(
    Rating, InvalidRatingCases,
    testing::Values(InvalidCase{"ScoreAboveOne", NEW_PLAYER_RATING, NEW_PLAYER_RATING, 1.5},
                    InvalidCase{"ScoreBelowZero", NEW_PLAYER_RATING, NEW_PLAYER_RATING, -0.1},
                    InvalidCase{"ScoreNaN", NEW_PLAYER_RATING, NEW_PLAYER_RATING, kNaN},
                    InvalidCase{"ZeroDeviation", {1500, 0, 0.06}, NEW_PLAYER_RATING, 1.0},
                    InvalidCase{"NegativeVolatility", {1500, 200, -0.06}, NEW_PLAYER_RATING, 1.0},
                    InvalidCase{"OpponentRatingNaN", NEW_PLAYER_RATING, {kNaN, 200, 0.06}, 1.0},
                    InvalidCase{"OpponentDeviationInfinite", NEW_PLAYER_RATING, {1500, kInf, 0.06}, 0.0}),
    [](const testing::TestParamInfo<InvalidCase>& info) { return info.param.name; });

TEST(Rating, ATauThatIsNotPositiveIsRefused)
{
    // The same call with the default tau succeeds above, so tau alone causes the refusal, even
    // with no games to rate.
    EXPECT_FALSE(UpdateRating(NEW_PLAYER_RATING, {}, 0.0).has_value());
    EXPECT_FALSE(UpdateRating(NEW_PLAYER_RATING, {}, kNaN).has_value());
}

} // namespace
