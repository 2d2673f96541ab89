/*
 * Plays matches through Decide, the player's move first and the opponent's second, and checks the
 * hit points, round numbers and ending. Each decided round changes the match object, so the calls
 * within a test build on one another.
 */
#include "combat_rules/MatchState.h"

#include <gtest/gtest.h>

namespace combat_rules {
namespace {

TEST(MatchState, TheRoundsLoserLosesOneHitPointAndTheFirstAtZeroLoses)
{
    MatchState match;
    EXPECT_EQ(match.NextRound(), 1);
    auto won = match.Decide(Move::MELEE, Move::RANGED);
    ASSERT_TRUE(won);
    EXPECT_TRUE(won->playerWon);
    EXPECT_EQ(won->round, 1);
    EXPECT_EQ(won->playerHp, TOTAL_HP);
    EXPECT_EQ(won->opponentHp, TOTAL_HP - 1);
    EXPECT_FALSE(won->matchOver);

    // Melee beats ranged three times, taking the player from 4 hit points to 1, one loss short of
    // the end.
    for (int i = 0; i < TOTAL_HP - 1; ++i) ASSERT_TRUE(match.Decide(Move::RANGED, Move::MELEE));
    EXPECT_EQ(match.playerHp, 1);
    const auto last = match.Decide(Move::SPECIAL, Move::RANGED);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->round, TOTAL_HP + 1);
    EXPECT_EQ(last->playerHp, 0);
    EXPECT_TRUE(last->matchOver);
    EXPECT_FALSE(last->playerWonMatch);
    EXPECT_TRUE(match.Over());
    EXPECT_FALSE(match.PlayerWon());
}

TEST(MatchState, AMatchLastsFromFourToSevenRounds)
{
    MatchState straight;
    std::optional<RoundOutcome> outcome;
    while (!straight.Over()) outcome = straight.Decide(Move::SPECIAL, Move::MELEE);
    EXPECT_EQ(straight.roundsPlayed, 4);
    EXPECT_TRUE(outcome->playerWonMatch);

    MatchState longest;
    // Each pass is a win then a loss, so after six rounds both sides stand at 1 and the seventh
    // must end the match.
    for (int i = 0; i < 3; ++i) {
        longest.Decide(Move::MELEE, Move::RANGED);
        longest.Decide(Move::MELEE, Move::SPECIAL);
    }
    outcome = longest.Decide(Move::RANGED, Move::SPECIAL);
    EXPECT_EQ(longest.roundsPlayed, 7);
    EXPECT_TRUE(outcome->matchOver);
    EXPECT_TRUE(outcome->playerWonMatch);
}

TEST(MatchState, AnEndedMatchOrEqualMovesDecideNothing)
{
    MatchState match;
    EXPECT_FALSE(match.Decide(Move::RANGED, Move::RANGED));
    EXPECT_EQ(match.roundsPlayed, 0);
    // Ends the match without playing it; melee against ranged would otherwise decide a round.
    match.opponentHp = 0;
    EXPECT_FALSE(match.Decide(Move::MELEE, Move::RANGED));
    EXPECT_EQ(match.playerHp, TOTAL_HP);
}

} // namespace
} // namespace combat_rules
