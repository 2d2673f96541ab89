// Versus matches through the HTTP server on both storage engines: the queue by rating, rounds on
// the server's clock (the test's, moved by hand, so no test waits out a real countdown), commit
// then reveal, ties, late and missing moves, forfeits, ratings and rewards, and the long polls'
// wake-ups.
#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Database.h"
#include "ServerRig.h"
#include "ServiceInternals.h"
#include "fixtures/LedgerCheck.h"

namespace server::testing {
namespace {

using backend::testing::StorageEngine;
using nlohmann::json;

// 2027-01-04 10:00:00 UTC.
constexpr std::int64_t kMorning = 1'799'056'800'000;
// From a match's start to its first deadline, and from one deadline to the next.
constexpr std::int64_t kFirstDeadlineMs = 8000;
constexpr std::int64_t kRoundMs = 8000;

class VersusMatchTest : public ::testing::TestWithParam<StorageEngine> {
protected:
    void SetUp() override
    {
        backend::ServiceSettings settings = backend::testing::SettingsFor("");
        if (GetParam() == StorageEngine::Postgresql) {
            std::string error;
            databaseUrl_ = testsupport::SharedPostgres::FreshDatabaseUrl(&error);
            ASSERT_FALSE(databaseUrl_.empty()) << error;
            settings.databaseUrl = databaseUrl_;
        }
        settings.clock = [this] { return now_.load(); };
        rig_ = std::make_unique<ServerRig>(QuickSettings(), settings);
        rig_->Start();
        if (databaseUrl_.empty()) databaseUrl_ = (rig_->folder() / "db.sqlite3").string();
    }
    void TearDown() override
    {
        if (rig_ && !::testing::Test::IsSkipped()) backend::testing::ExpectLedgerAddsUp(databaseUrl_);
        rig_.reset();
    }

    HttpReply Call(const std::string& operation, const json& body, const std::string& ticket)
    {
        return rig_->Send(Post(operation, body.dump(), ticket));
    }
    json Ok(const std::string& operation, const json& body, const std::string& ticket)
    {
        const auto reply = Call(operation, body, ticket);
        EXPECT_EQ(reply.status, 200u) << operation << ": " << reply.body;
        return reply.Json();
    }

    // A new account that has taken the free hero.
    std::string Player(const std::string& device)
    {
        const std::string ticket = rig_->SignIn(device);
        Ok("PurchaseItem", {{"ItemId", "ZEPHONAR"}, {"VirtualCurrency", "CN"}, {"Price", 0}}, ticket);
        return ticket;
    }
    json Join(const std::string& ticket) { return Ok("JoinVersusQueue", {{"CharacterId", "ZEPHONAR"}}, ticket); }
    json Poll(const std::string& ticket, int waitMs = 0) { return Ok("PollVersusQueue", {{"WaitMs", waitMs}}, ticket); }
    // Moves the clock on by `ms` in steps of two seconds, each player polling at every step as a
    // waiting phone does (one that stops polling leaves the queue); the last answers.
    std::vector<json> WaitInQueue(const std::vector<std::string>& tickets, std::int64_t ms)
    {
        std::vector<json> last(tickets.size());
        for (std::int64_t waited = 0; waited < ms;) {
            const std::int64_t step = std::min<std::int64_t>(2000, ms - waited);
            now_ += step;
            waited += step;
            for (std::size_t i = 0; i < tickets.size(); ++i) last[i] = Poll(tickets[i]);
        }
        return last;
    }

    struct Pair {
        std::string a;
        std::string b;
        std::string matchId;
    };
    // Two players queued one after the other, and the match the second join made.
    Pair Matched(const std::string& prefix = "p")
    {
        Pair pair{Player(prefix + "-a"), Player(prefix + "-b"), {}};
        EXPECT_EQ(Join(pair.a)["Status"], "Waiting");
        const json joined = Join(pair.b);
        EXPECT_EQ(joined["Status"], "Matched") << joined.dump();
        pair.matchId = joined["Match"].value("MatchId", std::string());
        return pair;
    }

    HttpReply Play(const std::string& ticket, const std::string& matchId, int round, const std::string& move)
    {
        return Call("PlayRound", {{"MatchId", matchId}, {"Round", round}, {"Move", move}}, ticket);
    }
    json State(const std::string& ticket, const std::string& matchId, int afterRound = 0, int waitMs = 0)
    {
        return Ok("GetVersusMatch", {{"MatchId", matchId}, {"AfterRound", afterRound}, {"WaitMs", waitMs}}, ticket);
    }
    // Moves the clock just past the open round's deadline.
    void PassDeadline(const std::string& ticket, const std::string& matchId)
    {
        const json state = State(ticket, matchId);
        ASSERT_TRUE(state.contains("RoundDeadlineAtMs")) << state.dump();
        now_ = state["RoundDeadlineAtMs"].get<std::int64_t>();
    }
    // Both players send their moves for the open round, then its deadline passes; the round as the
    // first player sees it.
    json PlayBoth(const Pair& p, int round, const std::string& moveA, const std::string& moveB)
    {
        EXPECT_EQ(Play(p.a, p.matchId, round, moveA).status, 200u);
        EXPECT_EQ(Play(p.b, p.matchId, round, moveB).status, 200u);
        PassDeadline(p.a, p.matchId);
        return State(p.a, p.matchId, round - 1);
    }

    // The first player's long poll for round 1's reveal (10 s at most), once it waits in the
    // first server's feed.
    std::future<json> ParkedPoll(const Pair& p)
    {
        auto waiting = std::async(std::launch::async, [this, p] { return State(p.a, p.matchId, 0, 10'000); });
        const backend::ChangeFeed& feed = *backend::ContextOf(rig_->service()).feed;
        while (feed.waiting() == 0) std::this_thread::yield();
        return waiting;
    }

    std::int64_t Coins(const std::string& ticket)
    {
        const json inventory = Ok("GetUserInventory", json::object(), ticket);
        return inventory["VirtualCurrency"].value("CN", std::int64_t{-1});
    }

    std::unique_ptr<backend::db::Connection> Db()
    {
        std::string error;
        const auto target = backend::db::ParseDatabaseUrl(databaseUrl_, &error);
        EXPECT_TRUE(target) << error;
        return backend::db::OpenConnection(*target, 30000);
    }
    std::int64_t Count(const char* sql, const std::string& text)
    {
        auto conn = Db();
        auto q = conn->Prepare(sql);
        q.Bind(1, text);
        return q.Step() ? q.Int(0) : -1;
    }

    std::string databaseUrl_;
    std::atomic<std::int64_t> now_{kMorning};
    std::unique_ptr<ServerRig> rig_;
};

TEST_P(VersusMatchTest, TwoQueuedPlayersAreMatchedAndEachSeesTheOther)
{
    const std::string a = Player("queue-a");
    const std::string b = Player("queue-b");
    const json waiting = Join(a);
    EXPECT_EQ(waiting["Status"], "Waiting");
    EXPECT_EQ(waiting["ElapsedMs"], 0);
    EXPECT_EQ(waiting["BandLow"], 1400);
    EXPECT_EQ(waiting["BandHigh"], 1600);
    EXPECT_FALSE(waiting["BotMatchOffered"]);

    now_ += 1000;
    const json joined = Join(b);
    ASSERT_EQ(joined["Status"], "Matched") << joined.dump();
    const json polled = Poll(a);
    ASSERT_EQ(polled["Status"], "Matched") << polled.dump();
    EXPECT_EQ(polled["Match"]["MatchId"], joined["Match"]["MatchId"]);
    for (const json* seen : {&joined, &polled}) {
        const json& match = (*seen)["Match"];
        EXPECT_EQ(match["Kind"], "versus");
        EXPECT_EQ(match["Round"], 1);
        EXPECT_EQ(match["PlayerHp"], 4);
        EXPECT_EQ(match["OpponentHp"], 4);
        EXPECT_EQ(match["OpponentCharacterId"], "ZEPHONAR");
        EXPECT_EQ(match["Opponent"]["Rating"], 1500);
        EXPECT_EQ(match["RoundDeadlineInMs"], kFirstDeadlineMs);
        EXPECT_FALSE(match["MatchOver"]);
    }
    // Each is told the other's name (the entity id, while no display name is set).
    EXPECT_NE(joined["Match"]["Opponent"]["EntityId"], polled["Match"]["Opponent"]["EntityId"]);
    // A player in a match joining again rejoins the same match.
    EXPECT_EQ(Join(a)["Match"]["MatchId"], joined["Match"]["MatchId"]);
}

TEST_P(VersusMatchTest, TheBandWidensWithWaitingAndABotMatchIsOfferedAfterTwentySeconds)
{
    const std::string a = Player("band-a");
    const std::string b = Player("band-b");
    {
        // b plays far above a: 1900 against a new player's 1500.
        auto conn = Db();
        auto q = conn->Prepare("INSERT INTO ratings (account_id, title_id, rating, deviation, volatility, matches, updated_at) "
                               "SELECT d.account_id, a.title_id, 1900, 80, 0.06, 10, 0 FROM device_logins d "
                               "JOIN accounts a ON a.id = d.account_id WHERE d.device_id = ?");
        q.Bind(1, std::string("band-b"));
        q.Run();
    }
    EXPECT_EQ(Join(a)["Status"], "Waiting");
    const json far = Join(b);
    EXPECT_EQ(far["Status"], "Waiting") << far.dump();
    EXPECT_EQ(far["BandLow"], 1800);

    json later = WaitInQueue({a, b}, 10'000)[0];
    EXPECT_EQ(later["Status"], "Waiting");
    EXPECT_EQ(later["ElapsedMs"], 10'000);
    EXPECT_EQ(later["BandHigh"], 1800);
    EXPECT_FALSE(later["BotMatchOffered"]);

    // Each second adds 20 either side: at 14 s the bands reach 380, at 16 s 420, and 400 apart fits.
    later = WaitInQueue({a, b}, 4000)[0];
    EXPECT_EQ(later["Status"], "Waiting");
    later = WaitInQueue({a}, 2000)[0];
    EXPECT_EQ(later["Status"], "Matched") << later.dump();
    EXPECT_EQ(later["Match"]["Opponent"]["Rating"], 1900);
}

TEST_P(VersusMatchTest, AWaitingPlayerIsOfferedTheBotAndCanCancelAtAnyTime)
{
    const std::string a = Player("alone");
    Join(a);
    EXPECT_FALSE(WaitInQueue({a}, 19'999)[0]["BotMatchOffered"]);
    const json offered = WaitInQueue({a}, 1)[0];
    EXPECT_TRUE(offered["BotMatchOffered"]);
    EXPECT_EQ(offered["ElapsedMs"], 20'000);

    EXPECT_EQ(Ok("CancelVersusQueue", json::object(), a)["Status"], "Cancelled");
    EXPECT_EQ(Poll(a)["Status"], "NotQueued");
    // Cancelled, the player is nobody's opponent.
    const std::string b = Player("after-cancel");
    EXPECT_EQ(Join(b)["Status"], "Waiting");
    // The offered bot match is a refereed match of its own kind.
    const json bot = Ok("StartMatch", {{"CharacterId", "ZEPHONAR"}}, a);
    EXPECT_EQ(bot["Kind"], "bot");
}

TEST_P(VersusMatchTest, APhoneThatStopsPollingLeavesTheQueueWithinSeconds)
{
    const std::string gone = Player("gone");
    Join(gone);
    now_ += 5001;
    const std::string b = Player("comes-later");
    EXPECT_EQ(Join(b)["Status"], "Waiting");
    EXPECT_EQ(Poll(gone)["Status"], "NotQueued");
}

TEST_P(VersusMatchTest, AQueueNeedsAnOwnedCharacter)
{
    const std::string ticket = rig_->SignIn("no-hero");
    const auto reply = Call("JoinVersusQueue", {{"CharacterId", "ZEPHONAR"}}, ticket);
    EXPECT_EQ(reply.status, 403u);
    EXPECT_EQ(reply.Error(), "CharacterNotOwned");
}

TEST_P(VersusMatchTest, NoAnswerBeforeTheDeadlineCarriesTheOthersMove)
{
    const Pair p = Matched("secret");
    now_ += 2000;
    const auto sent = Play(p.a, p.matchId, 1, "RANGED");
    ASSERT_EQ(sent.status, 200u);
    EXPECT_TRUE(sent.Json()["Accepted"]);
    const std::string before = State(p.a, p.matchId).dump();

    ASSERT_EQ(Play(p.b, p.matchId, 1, "SPECIAL").status, 200u);
    // Byte for byte the answers a had before the other side's move arrived.
    EXPECT_EQ(State(p.a, p.matchId).dump(), before);
    EXPECT_EQ(Play(p.a, p.matchId, 1, "RANGED").body, sent.body);
    EXPECT_EQ(before.find("SPECIAL"), std::string::npos) << before;
    // The last millisecond before the deadline still reveals nothing.
    PassDeadline(p.a, p.matchId);
    --now_;
    const std::string lastMoment = State(p.a, p.matchId).dump();
    EXPECT_EQ(lastMoment.find("SPECIAL"), std::string::npos) << lastMoment;
    ++now_;

    // At the deadline both are revealed, both stored.
    const json decided = State(p.a, p.matchId);
    EXPECT_EQ(decided["LastRound"]["PlayerMove"], "RANGED");
    EXPECT_EQ(decided["LastRound"]["OpponentMove"], "SPECIAL");
    EXPECT_TRUE(decided["LastRound"]["PlayerWonRound"]);
    EXPECT_EQ(decided["OpponentHp"], 3);
    const json other = State(p.b, p.matchId);
    EXPECT_EQ(other["LastRound"]["PlayerMove"], "SPECIAL");
    EXPECT_FALSE(other["LastRound"]["PlayerWonRound"]);
    EXPECT_EQ(other["PlayerHp"], 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM match_moves v JOIN matches m ON m.id = v.match_row WHERE m.match_id = ?", p.matchId),
              2);
}

TEST_P(VersusMatchTest, EqualMovesTieTheRoundWhichIsPlayedAgain)
{
    const Pair p = Matched("tie");
    const json tied = PlayBoth(p, 1, "MELEE", "MELEE");
    EXPECT_TRUE(tied["LastRound"]["Tied"]);
    EXPECT_FALSE(tied["LastRound"]["PlayerWonRound"]);
    EXPECT_EQ(tied["PlayerHp"], 4);
    EXPECT_EQ(tied["OpponentHp"], 4);
    EXPECT_EQ(tied["Round"], 2);
    // The next round's countdown follows the presentation, from the last deadline.
    EXPECT_EQ(tied["RoundDeadlineInMs"], kRoundMs);
}

TEST_P(VersusMatchTest, ALateMoveIsIgnoredAndAMissingMovePlaysTheLastHeld)
{
    const Pair p = Matched("late");
    PlayBoth(p, 1, "SPECIAL", "RANGED"); // b wins: ranged beats special
    // Round 2: b sends nothing in time; its move arrives after the deadline.
    ASSERT_EQ(Play(p.a, p.matchId, 2, "MELEE").status, 200u);
    PassDeadline(p.a, p.matchId);
    const auto late = Play(p.b, p.matchId, 2, "SPECIAL");
    ASSERT_EQ(late.status, 200u) << late.body;
    const json answer = late.Json();
    EXPECT_FALSE(answer["Accepted"]);
    EXPECT_TRUE(answer["MoveIgnored"]);
    // b played what it held, RANGED, which melee beats.
    EXPECT_EQ(answer["DecidedRound"]["PlayerMove"], "RANGED");
    EXPECT_EQ(answer["DecidedRound"]["OpponentMove"], "MELEE");
    EXPECT_FALSE(answer["DecidedRound"]["PlayerMoveArrived"]);
    EXPECT_EQ(answer["PlayerMissedRounds"], 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM match_moves v JOIN matches m ON m.id = v.match_row WHERE m.match_id = ? "
                    "AND v.round = 2",
                    p.matchId),
              1);
    // A move for a round not yet open is refused.
    EXPECT_EQ(Play(p.a, p.matchId, 9, "MELEE").Error(), "RoundOutOfOrder");
}

TEST_P(VersusMatchTest, AWonMatchRatesBothOnceAndPaysTheWinnerOneLedgerRow)
{
    const Pair p = Matched("full");
    const std::int64_t coinsA = Coins(p.a);
    const std::int64_t coinsB = Coins(p.b);
    json last;
    for (int round = 1; round <= 4; ++round) last = PlayBoth(p, round, "MELEE", "RANGED");
    ASSERT_TRUE(last["MatchOver"]) << last.dump();
    EXPECT_TRUE(last["PlayerWonMatch"]);
    EXPECT_EQ(last["EndReason"], "knockout");
    EXPECT_EQ(last["Reward"]["Amount"], 80);
    EXPECT_GT(last["Rating"]["After"].get<int>(), last["Rating"]["Before"].get<int>());
    const json loser = State(p.b, p.matchId);
    EXPECT_FALSE(loser["PlayerWonMatch"]);
    EXPECT_EQ(loser["Reward"]["Amount"], 0);
    EXPECT_LT(loser["Rating"]["After"].get<int>(), loser["Rating"]["Before"].get<int>());
    EXPECT_EQ(Coins(p.a), coinsA + 80);
    EXPECT_EQ(Coins(p.b), coinsB);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ledger WHERE reason = 'match_reward' AND reference = ?", p.matchId), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM rating_history WHERE match_id = ? AND season = 0", p.matchId), 2);
    // Asking again changes nothing.
    State(p.a, p.matchId);
    State(p.b, p.matchId);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM rating_history WHERE match_id = ? AND season = 0", p.matchId), 2);
    EXPECT_EQ(Play(p.a, p.matchId, 5, "MELEE").Error(), "MatchOver");
    // Both are free to queue again.
    EXPECT_EQ(Join(p.a)["Status"], "Waiting");
}

TEST_P(VersusMatchTest, ThreeMissedRoundsForfeitEvenWhenNobodyAsksUntilLater)
{
    const Pair p = Matched("missing");
    ASSERT_EQ(Play(p.a, p.matchId, 1, "SPECIAL").status, 200u);
    // Nobody calls for a minute; the first call decides every overdue round.
    now_ += 60'000;
    const json state = State(p.a, p.matchId);
    ASSERT_TRUE(state["MatchOver"]) << state.dump();
    EXPECT_TRUE(state["PlayerWonMatch"]);
    EXPECT_EQ(state["EndReason"], "missed_rounds");
    // a sent a move in round 1 and held it; b missed rounds 1 to 3. Special beats melee each time.
    EXPECT_EQ(state["RoundsPlayed"], 3);
    EXPECT_EQ(state["OpponentHp"], 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM rating_history WHERE match_id = ? AND season = 0", p.matchId), 2);
}

TEST_P(VersusMatchTest, APlayerWhoLeavesForfeits)
{
    const Pair p = Matched("leaver");
    const json left = Ok("LeaveMatch", {{"MatchId", p.matchId}}, p.b);
    EXPECT_TRUE(left["MatchOver"]);
    EXPECT_FALSE(left["PlayerWonMatch"]);
    EXPECT_EQ(left["EndReason"], "left");
    const json winner = State(p.a, p.matchId);
    EXPECT_TRUE(winner["PlayerWonMatch"]);
    EXPECT_EQ(winner["Reward"]["Amount"], 80);
    // While in a match, a player cannot start a bot match; after it, one can.
    const Pair q = Matched("busy");
    EXPECT_EQ(Call("StartMatch", {{"CharacterId", "ZEPHONAR"}}, q.a).Error(), "MatchInProgress");
}

TEST_P(VersusMatchTest, AnotherAccountCannotSeeOrPlayTheMatch)
{
    const Pair p = Matched("private");
    const std::string stranger = Player("stranger");
    EXPECT_EQ(Call("GetVersusMatch", {{"MatchId", p.matchId}}, stranger).Error(), "MatchNotFound");
    EXPECT_EQ(Play(stranger, p.matchId, 1, "MELEE").Error(), "MatchNotFound");
    EXPECT_EQ(Call("LeaveMatch", {{"MatchId", p.matchId}}, stranger).Error(), "MatchNotFound");
}

TEST_P(VersusMatchTest, AWaitingPollWakesWhenTheRoundIsDecidedElsewhere)
{
    const Pair p = Matched("wake");
    ASSERT_EQ(Play(p.a, p.matchId, 1, "MELEE").status, 200u);
    // The poll parks (on the test's clock the deadline is 8 s of real time away), then the
    // deadline passes by the clock and the other side's call decides the round.
    auto waiting = ParkedPoll(p);
    now_ += kFirstDeadlineMs;
    const json decided = State(p.b, p.matchId);
    EXPECT_EQ(decided["RoundsPlayed"], 1);
    // Woken, not timed out: long before its own wait of 8 s or 10 s is up.
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(4)), std::future_status::ready);
    const json woken = waiting.get();
    EXPECT_EQ(woken["RoundsPlayed"], 1) << woken.dump();
    EXPECT_EQ(woken["LastRound"]["PlayerMove"], "MELEE");
}

TEST_P(VersusMatchTest, APollOnOneServerWakesWhenAnotherServerDecidesTheRound)
{
    // A second server on the same database: on PostgreSQL the wake-up crosses by NOTIFY to the
    // first server's listening connection; on SQLite both services of the process share a feed.
    backend::ServiceSettings settings = backend::testing::SettingsFor("");
    settings.databaseUrl = databaseUrl_;
    settings.clock = [this] { return now_.load(); };
    ServerRig second(QuickSettings(), settings);
    second.Start();

    const Pair p = Matched("servers");
    ASSERT_EQ(Play(p.a, p.matchId, 1, "SPECIAL").status, 200u);
    auto waiting = ParkedPoll(p);
    now_ += kFirstDeadlineMs;
    const auto decided = second.Send(Post("GetVersusMatch", json{{"MatchId", p.matchId}}.dump(), p.b));
    ASSERT_EQ(decided.status, 200u) << decided.body;
    EXPECT_EQ(decided.Json()["RoundsPlayed"], 1);
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(4)), std::future_status::ready);
    const json woken = waiting.get();
    EXPECT_EQ(woken["RoundsPlayed"], 1) << woken.dump();
    EXPECT_TRUE(woken["LastRound"]["PlayerWonRound"]);
}

INSTANTIATE_TEST_SUITE_P(Storage, VersusMatchTest, ::testing::Values(StorageEngine::Sqlite, StorageEngine::Postgresql),
                         [](const auto& info) { return backend::testing::EngineName(info); });

} // namespace
} // namespace server::testing
