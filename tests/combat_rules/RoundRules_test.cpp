/*
 * Checks the rules of one round: which move beats which, what the bot answers with, and how moves
 * turn into names and back. Each test calls free functions on fixed inputs and shares no state
 * with the others, so they hold in any order.
 */
#include "combat_rules/RoundRules.h"

#include <gtest/gtest.h>

namespace combat_rules {
namespace {

TEST(RoundRules, EachMoveBeatsExactlyOneOtherInTheCycle)
{
    struct Case {
        Move attacker;
        Move defender;
        bool beats;
    };
    const Case cases[] = {
        {Move::MELEE, Move::RANGED, true},    {Move::RANGED, Move::SPECIAL, true}, {Move::SPECIAL, Move::MELEE, true},
        {Move::RANGED, Move::MELEE, false},   {Move::SPECIAL, Move::RANGED, false}, {Move::MELEE, Move::SPECIAL, false},
        {Move::MELEE, Move::MELEE, false},    {Move::RANGED, Move::RANGED, false}, {Move::SPECIAL, Move::SPECIAL, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Beats(c.attacker, c.defender), c.beats) << MoveName(c.attacker) << " against " << MoveName(c.defender);
}

TEST(RoundRules, TheBotDrawsOneOfTheTwoOtherMovesInCycleOrder)
{
    // The second argument picks from the moves left once the first is taken out of MELEE, RANGED,
    // SPECIAL: for RANGED, 0 gives MELEE and 1 gives SPECIAL.
    EXPECT_EQ(BotMove(Move::MELEE, 0), Move::RANGED);
    EXPECT_EQ(BotMove(Move::MELEE, 1), Move::SPECIAL);
    EXPECT_EQ(BotMove(Move::RANGED, 0), Move::MELEE);
    EXPECT_EQ(BotMove(Move::RANGED, 1), Move::SPECIAL);
    EXPECT_EQ(BotMove(Move::SPECIAL, 0), Move::MELEE);
    EXPECT_EQ(BotMove(Move::SPECIAL, 1), Move::RANGED);
}

TEST(RoundRules, MoveNamesReadBackAndNothingElseIsAMove)
{
    for (Move move : kAllMoves) EXPECT_EQ(MoveFromName(MoveName(move)), move);
    for (const char* text : {"", "melee", "MELEE ", "KICK", "0"}) EXPECT_FALSE(MoveFromName(text)) << text;
}

} // namespace
} // namespace combat_rules
