// A rewarded match in the combat scene: the backend starts it and decides every round, the round
// engine waits for each answer without changing its timing, a lost answer is asked for again, an
// outage ends in the interruption notice, and the result panel and the wallet show the reward.
#include <string>

#include <gtest/gtest.h>

#include "autoplay/MatchObserver.h"
#include "game/combat/RefereedMatch.h"
#include "tests/game/combat/fixtures/RefereedArena.h"

namespace refereed_test {
namespace {

using game::RefereedMatch;

constexpr double kMatchSeconds = 60.0;

struct Outcome {
    const char* name;
    int botDraw;
    bool playerWins;
    const char* roundLine; // the last round's line, with the moves the backend decided
    const char* matchLine;
    const char* reward;
    int coinsAfter;
};

class RewardedMatchOutcome : public ::testing::TestWithParam<Outcome> {};

TEST_P(RewardedMatchOutcome, IsDecidedByTheBackendRoundByRoundAndShowsTheReward)
{
    const Outcome& outcome = GetParam();
    RefereedArena arena;
    *arena.botDraw = outcome.botDraw;
    autoplay::MatchObserver observer(*arena.engine, true);
    arena.LoadAndDeploy();
    ASSERT_NE(arena.Match(), nullptr);

    ASSERT_TRUE(arena.RunUntil([&] { return arena.Shown(paths::RESULT_PANEL); }, kMatchSeconds));
    // A player who never taps holds MELEE: the backend's draw decides every round the same way.
    ASSERT_EQ(observer.rounds.size(), 4u);
    for (std::size_t i = 0; i < observer.rounds.size(); ++i) EXPECT_EQ(observer.rounds[i].playerWon, outcome.playerWins);
    EXPECT_TRUE(arena.LogHas(outcome.roundLine));
    EXPECT_TRUE(arena.LogHas(outcome.matchLine));
    EXPECT_EQ(observer.results, std::vector<bool>{outcome.playerWins});

    // Each round was sent once, in order, with the held move.
    const auto rounds = arena.transport->Requests("PlayRound");
    ASSERT_EQ(rounds.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(rounds[i].find("\"Round\":" + std::to_string(i + 1)), std::string::npos) << rounds[i];
        EXPECT_NE(rounds[i].find("\"Move\":\"MELEE\""), std::string::npos) << rounds[i];
    }
    EXPECT_EQ(arena.transport->Requests("StartMatch").size(), 1u);

    EXPECT_TRUE(arena.Shown(paths::REWARD));
    EXPECT_EQ(arena.Text(paths::REWARD), outcome.reward);
    // The wallet was downloaded again after the last round: the menu's header shows the reward.
    const auto& wallet = game::UserManager::Get().playerWallet;
    ASSERT_TRUE(wallet.contains(game::CommonData::BackendSetup::COIN));
    EXPECT_EQ(wallet.at(game::CommonData::BackendSetup::COIN), outcome.coinsAfter);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RewardedMatchOutcome,
    ::testing::Values(Outcome{"Won", 0, true, "<color=green>PLAYER: MELEE HP:4 / OPPONENT: RANGED HP:0</color>",
                          "<color=green>YOU WIN</color>", "REWARD +50 CN", 1050},
        Outcome{"Lost", 1, false, "<color=red>PLAYER: MELEE 0 / OPPONENT: SPECIAL 4</color>", "<color=red>YOU LOSE</color>",
            "NO REWARD", 1000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RefereedMatch, ARoundWaitsForItsAnswerWithTheWaitMarkAndThenKeepsTheRoundsTiming)
{
    RefereedArena arena;
    autoplay::MatchObserver observer(*arena.engine, true);
    arena.LoadAndDeploy();
    ASSERT_TRUE(arena.RunUntil([&] { return arena.Match()->MatchId().size() > 0; }, 2.0));
    EXPECT_FALSE(arena.Shown(paths::WAIT_MARK));

    arena.transport->holding = {"PlayRound"};
    ASSERT_TRUE(arena.RunUntil([&] { return !arena.transport->Requests("PlayRound").empty(); }, 10.0));
    const std::string counter = arena.Text(paths::ROUND_COUNTER);
    arena.RunFor(2.0);
    // Nothing decided, nothing else changed: the counter stands, only the mark tells of the wait.
    EXPECT_TRUE(observer.rounds.empty());
    EXPECT_EQ(arena.Control().playerHp, 4);
    EXPECT_EQ(arena.Control().opponentHP, 4);
    EXPECT_EQ(arena.Text(paths::ROUND_COUNTER), counter);
    EXPECT_TRUE(arena.Shown(paths::WAIT_MARK));
    EXPECT_EQ(arena.Text(paths::WAIT_MARK), RefereedMatch::WAIT_MARK);
    EXPECT_EQ(arena.transport->Requests("PlayRound").size(), 1u);

    const std::size_t ticksBefore = observer.ticks.size();
    arena.transport->Release();
    ASSERT_TRUE(arena.RunUntil([&] { return !observer.rounds.empty(); }, 1.0));
    EXPECT_FALSE(arena.Shown(paths::WAIT_MARK));
    EXPECT_EQ(arena.Control().opponentHP, 3);
    EXPECT_TRUE(arena.LogHas("<color=white>PLAYER: MELEE / OPPONENT: RANGED</color>"));
    EXPECT_EQ(observer.ticks.size(), ticksBefore); // no tick while the round waited or was decided
    // The next countdown opens 2 s + 1 s after the decision, as in every match.
    const double decided = observer.rounds[0].time;
    ASSERT_TRUE(arena.RunUntil([&] { return observer.ticks.size() > ticksBefore; }, 4.0));
    EXPECT_EQ(observer.ticks[ticksBefore].text, "5");
    EXPECT_NEAR(observer.ticks[ticksBefore].time - decided, 3.0, 2.5 * kFrame);
}

TEST(RefereedMatch, AnAnswerLostOnTheWayIsAskedForAgainAtTheDeadlineAndTheRoundIsDecidedOnce)
{
    RefereedArena arena;
    autoplay::MatchObserver observer(*arena.engine, true);
    arena.LoadAndDeploy();
    arena.transport->loseRounds = 1;
    ASSERT_TRUE(arena.RunUntil([&] { return !arena.transport->Requests("PlayRound").empty(); }, 10.0));
    const double sent = arena.engine->time();

    ASSERT_TRUE(arena.RunUntil([&] { return !observer.rounds.empty(); }, RefereedMatch::ANSWER_DEADLINE + 1.0));
    EXPECT_NEAR(arena.engine->time() - sent, RefereedMatch::ANSWER_DEADLINE, 3 * kFrame);
    const auto rounds = arena.transport->Requests("PlayRound");
    ASSERT_EQ(rounds.size(), 2u);
    EXPECT_EQ(rounds[0], rounds[1]); // the same round, the same move

    ASSERT_TRUE(arena.RunUntil([&] { return observer.matchOver(); }, kMatchSeconds));
    EXPECT_EQ(observer.rounds.size(), 4u);
    EXPECT_EQ(observer.rounds.back().opponentHP, 0);
    EXPECT_EQ(arena.transport->Requests("PlayRound").size(), 5u);
}

TEST(RefereedMatch, ALongerOutageShowsTheMatchInterruptedAndReturnsToTheMenu)
{
    RefereedArena arena;
    autoplay::MatchObserver observer(*arena.engine, true);
    arena.LoadAndDeploy();
    arena.transport->holding = {"PlayRound"};
    ASSERT_TRUE(arena.RunUntil([&] { return !arena.transport->Requests("PlayRound").empty(); }, 10.0));
    const double sent = arena.engine->time();

    ASSERT_TRUE(arena.RunUntil([&] { return arena.Shown(paths::INTERRUPTED_NOTICE); }, RefereedMatch::OUTAGE_LIMIT + 1.0));
    EXPECT_NEAR(arena.engine->time() - sent, RefereedMatch::OUTAGE_LIMIT, 3 * kFrame);
    EXPECT_TRUE(observer.rounds.empty());
    EXPECT_TRUE(observer.results.empty());
    // Asked again at every deadline until then (the last one may fall in the outage's last frame).
    const auto asked = arena.transport->Requests("PlayRound").size();
    const auto deadlines = static_cast<std::size_t>(RefereedMatch::OUTAGE_LIMIT / RefereedMatch::ANSWER_DEADLINE);
    EXPECT_GE(asked, deadlines);
    EXPECT_LE(asked, deadlines + 1);
    EXPECT_TRUE(arena.LogHas("RefereedMatch: the match was interrupted"));

    ASSERT_TRUE(arena.RunUntil([&] { return arena.InMenu(); }, RefereedMatch::INTERRUPTED_NOTICE_TIME + 0.5));
}

TEST(RefereedMatch, AStartStillOnItsWayIsNotSentAgainAndTheFirstRoundWaitsForIt)
{
    RefereedArena arena;
    autoplay::MatchObserver observer(*arena.engine, true);
    arena.transport->holding = {"StartMatch"};
    arena.LoadAndDeploy();
    // The first countdown ends while the start has no answer: the round waits with it.
    arena.RunFor(game::CommonData::CombatDataSetup::ROUND_TIME + 2.0);
    EXPECT_TRUE(arena.Shown(paths::WAIT_MARK));
    EXPECT_EQ(arena.transport->Requests("StartMatch").size(), 1u); // a second would abandon the first
    EXPECT_TRUE(arena.transport->Requests("PlayRound").empty());
    EXPECT_TRUE(observer.rounds.empty());

    arena.transport->Release();
    ASSERT_TRUE(arena.RunUntil([&] { return !observer.rounds.empty(); }, 1.0));
    EXPECT_FALSE(arena.Match()->MatchId().empty());
    ASSERT_EQ(arena.transport->Requests("PlayRound").size(), 1u);
    EXPECT_NE(arena.transport->Requests("PlayRound")[0].find("\"Round\":1"), std::string::npos);
}

TEST(RefereedMatch, ARefusalNoRetryGetsPastInterruptsTheMatchAtOnce)
{
    RefereedArena arena;
    // The monster is not owned: the backend refuses to start a match with it.
    arena.LoadAndDeploy(true, "GROMMEK");
    ASSERT_TRUE(arena.RunUntil([&] { return arena.Shown(paths::INTERRUPTED_NOTICE); }, 1.0));
    EXPECT_TRUE(arena.LogHas("CharacterNotOwned"));
    EXPECT_EQ(arena.transport->Requests("StartMatch").size(), 1u);
}

TEST(RefereedMatch, APracticeMatchHasNoRefereeAndSendsNothing)
{
    RefereedArena arena;
    autoplay::MatchObserver observer(*arena.engine, true);
    arena.LoadAndDeploy(false);
    EXPECT_EQ(arena.Match(), nullptr);
    EXPECT_EQ(arena.Control().roundReferee, nullptr);
    EXPECT_EQ(arena.engine->Find(paths::WAIT_MARK), nullptr);
    ASSERT_TRUE(arena.RunUntil([&] { return !observer.rounds.empty(); }, 10.0));
    EXPECT_TRUE(arena.transport->Requests("StartMatch").empty());
    EXPECT_TRUE(arena.transport->Requests("PlayRound").empty());
}

} // namespace
} // namespace refereed_test
