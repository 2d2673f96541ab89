// The headless match: it plays to a result, the same seed plays the same match, and the arena
// leaves no trace.
#include "autoplay/HeadlessMatch.h"

#include <gtest/gtest.h>

#include <set>

#include "fixtures/CombatArena.h"

using namespace combat_test;

TEST(HeadlessMatch, PlaysToAResultAndTidiesUp)
{
    CombatArena a;
    MatchObserver events;
    const autoplay::HeadlessMatchResult r = autoplay::PlayHeadlessMatch(a.engine, 17);
    EXPECT_TRUE(r.finished);
    EXPECT_GE(r.rounds, 4);
    EXPECT_LE(r.rounds, 7);
    EXPECT_EQ(static_cast<std::size_t>(r.rounds), events.rounds.size());
    EXPECT_EQ(events.results, (std::vector<bool>{r.playerWon}));
    // About 8 s a round: 5 s of countdown, 3 s of presentation, less the last one's.
    EXPECT_GT(r.gameSeconds, r.rounds * 8.0 - 3.5);
    EXPECT_LT(r.gameSeconds, r.rounds * 8.0);
    EXPECT_EQ(a.engine.Find("CombatArena"), nullptr);
    EXPECT_TRUE(a.log.Contains(r.playerWon ? "<color=green>YOU WIN</color>" : "<color=red>YOU LOSE</color>"));
    EXPECT_FALSE(a.log.Contains("SetupModels"));
}

TEST(HeadlessMatch, TheSameSeedPlaysTheSameMatch)
{
    const auto play = [](std::uint64_t seed) {
        CombatArena a;
        autoplay::PlayHeadlessMatch(a.engine, seed);
        return a.log.texts();
    };
    EXPECT_EQ(play(5), play(5));

    // And the seed matters: the player's taps and the opponent's draws change with it.
    std::set<std::vector<std::string>> matches;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) matches.insert(play(seed));
    EXPECT_GT(matches.size(), 1u);
}

TEST(HeadlessMatch, ThePlayerTapsMovesOtherThanMelee)
{
    CombatArena a;
    MatchObserver events;
    std::set<SkillType> moves;
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        autoplay::PlayHeadlessMatch(a.engine, seed);
    }
    for (const auto& round : events.rounds) moves.insert(round.playerMove);
    EXPECT_EQ(moves.size(), 3u);
}
