// The round table: melee beats quickshot, quickshot beats ranged, ranged beats melee.
#include "prototype/RoundOutcome.h"

#include <gtest/gtest.h>

#include <string>

using prototype::ResolveRound;
using prototype::RoundWinner;

// Calls ResolveRound with pairs of move numbers and checks the returned winner, animation and log
// line; no engine or scene is needed. Melee is 1, quickshot 2 and ranged 3. The six rows cover
// each unequal pair in both orders, and the animation is the winning move's number whichever side
// played it: 3 against 2 goes to the computer with animation 2.
TEST(RoundOutcome, EveryPairOfMovesHasItsWinnerAnimationAndLine)
{
    struct Case {
        int player;
        int computer;
        RoundWinner winner;
        int animation;
        std::string message;
    };
    const Case cases[] = {
        {1, 2, RoundWinner::Player, 1, "<color=green>Player 1 MELEE - WIN</color>"},
        {2, 3, RoundWinner::Player, 2, "<color=green>Player 1 SPECIAL 1 - WIN</color>"},
        {3, 1, RoundWinner::Player, 3, "<color=green>Player 1 SPECIAL 2 - WIN</color>"},
        {2, 1, RoundWinner::Computer, 1, "<color=red>Player 2 MELEE - WIN</color>"},
        {3, 2, RoundWinner::Computer, 2, "<color=red>Player 2 SPECIAL 1 - WIN</color>"},
        {1, 3, RoundWinner::Computer, 3, "<color=red>Player 2 SPECIAL 2 - WIN</color>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.player) + " vs " + std::to_string(c.computer));
        const auto outcome = ResolveRound(c.player, c.computer);
        EXPECT_EQ(outcome.winner, c.winner);
        EXPECT_EQ(outcome.animation, c.animation);
        EXPECT_EQ(std::string(outcome.message), c.message);
    }
}

TEST(RoundOutcome, SameMovesAndValuesOutsideOneToThreeAreDraws)
{
    // Pairs such as 4 against 3 differ yet must draw, because 4 is not a move. A rule that looked
    // only at the difference or its remainder would name a winner here.
    const int pairs[][2] = {{1, 1}, {2, 2}, {3, 3}, {0, 1}, {1, 0}, {4, 3}, {3, 4}, {-1, 2}, {0, 0}, {7, 1}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::to_string(pair[0]) + " vs " + std::to_string(pair[1]));
        const auto outcome = ResolveRound(pair[0], pair[1]);
        EXPECT_EQ(outcome.winner, RoundWinner::None);
        EXPECT_EQ(std::string(outcome.message), "<color=white>DRAW</color>");
    }
}
