// Rewarded matches against the bot, through the HTTP server on both storage engines: what a
// cheating client tries, and what it gets. The bot's draws come from a source the test sets, so
// that it decides who wins; the service's clock is the test's too.
#include <atomic>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Database.h"
#include "Ledger.h"
#include "ServerRig.h"
#include "fixtures/LedgerCheck.h"

namespace server::testing {
namespace {

using backend::testing::StorageEngine;
using nlohmann::json;

// 2027-01-04 10:00:00 UTC.
constexpr std::int64_t kMorning = 1'799'056'800'000;
constexpr std::int64_t kHourMs = 60 * 60 * 1000;

// Each test runs once per storage engine, with a rig and a database of its own, so the device
// names need to be unique only within a test. The service reads the clock and the bot's draw
// through callbacks that capture this fixture, so a test steers both by changing now_ and
// playerWins_ between requests. The fixture must therefore outlive the server.
class RefereedMatchTest : public ::testing::TestWithParam<StorageEngine> {
protected:
    void SetUp() override
    {
        // The empty URL lets the rig place an SQLite file in its own folder. Only PostgreSQL needs
        // an address before the rig is built, because the rig's constructor already creates the
        // service.
        backend::ServiceSettings settings = backend::testing::SettingsFor("");
        if (GetParam() == StorageEngine::Postgresql) {
            std::string error;
            databaseUrl_ = testsupport::SharedPostgres::FreshDatabaseUrl(&error);
            // A failed assertion leaves SetUp with rig_ still null, which is why TearDown tests
            // the pointer first.
            ASSERT_FALSE(databaseUrl_.empty()) << error;
            settings.databaseUrl = databaseUrl_;
        }
        // Requests are served on the server's threads while the test thread moves the time, hence
        // the atomic behind this callback and behind the next one.
        settings.clock = [this] { return now_.load(); };
        // With MELEE, pick 0 draws RANGED (the player wins) and pick 1 SPECIAL (the bot wins).
        settings.matchDraw = [this](int) { return playerWins_.load() ? 0 : 1; };
        rig_ = std::make_unique<ServerRig>(QuickSettings(), settings);
        rig_->Start();
        // With SQLite the path is known only once the rig has its folder. Count and the ledger
        // check open the same database through it.
        if (databaseUrl_.empty()) databaseUrl_ = (rig_->folder() / "db.sqlite3").string();
    }
    void TearDown() override
    {
        // Whatever a test did, the money it moved adds up (checked while the rig's folder is there).
        if (rig_ && !::testing::Test::IsSkipped()) backend::testing::ExpectLedgerAddsUp(databaseUrl_);
        // Destroying the rig here stops the server while now_ and playerWins_, which its callbacks
        // read, still exist. It also removes the folder that holds the SQLite file, so the ledger
        // check has to come first.
        rig_.reset();
    }

    // Leaves the status unchecked, so that refusals can be examined as well as successes. An empty
    // ticket makes Post omit the session header, which is how a test sends a request without
    // signing in.
    HttpReply Call(const std::string& operation, const json& body, const std::string& ticket)
    {
        return rig_->Send(Post(operation, body.dump(), ticket));
    }

    // A new account that has taken the free hero.
    std::string Player(const std::string& device)
    {
        // The device name creates the account and is stored as its device_id, by which a test can
        // find the account's row again.
        const std::string ticket = rig_->SignIn(device);
        // StartMatch refuses a character the account does not own, so the hero has to be bought
        // first, at a price of 0.
        const auto taken = Call("PurchaseItem", {{"ItemId", "ZEPHONAR"}, {"VirtualCurrency", "CN"}, {"Price", 0}}, ticket);
        EXPECT_EQ(taken.status, 200u) << taken.body;
        return ticket;
    }

    std::string StartMatch(const std::string& ticket)
    {
        const auto reply = Call("StartMatch", {{"CharacterId", "ZEPHONAR"}}, ticket);
        EXPECT_EQ(reply.status, 200u) << reply.body;
        // An object without a MatchId yields an empty string. A body that is no JSON object makes
        // value() throw, which GoogleTest reports as a failure of the test.
        return reply.Json().value("MatchId", std::string());
    }

    // The round number is the caller's, so that a test can repeat, skip or overrun rounds. The
    // default move matters: the outcomes set by playerWins_ hold for MELEE only.
    HttpReply Play(const std::string& ticket, const std::string& matchId, int round, const std::string& move = "MELEE")
    {
        return Call("PlayRound", {{"MatchId", matchId}, {"Round", round}, {"Move", move}}, ticket);
    }

    // Plays a whole match that the player wins (or loses); the last round's answer.
    json PlayOut(const std::string& ticket, const std::string& matchId, bool win)
    {
        // The setting stays in force after the match, for any later round of the same test.
        playerWins_ = win;
        json last;
        // Both sides start with 4 points and the loser of a round loses one. When one side wins
        // every round, the other goes 3, 2, 1, 0, and the match ends in round 4 exactly.
        for (int round = 1; round <= 4; ++round) {
            const auto reply = Play(ticket, matchId, round);
            EXPECT_EQ(reply.status, 200u) << reply.body;
            last = reply.Json();
        }
        EXPECT_TRUE(last.value("MatchOver", false)) << last.dump();
        return last;
    }

    std::int64_t Coins(const std::string& ticket)
    {
        const auto reply = Call("GetUserInventory", json::object(), ticket);
        EXPECT_EQ(reply.status, 200u) << reply.body;
        // A missing CN balance reads as -1, which cannot be mistaken for an empty purse of 0.
        return reply.Json()["VirtualCurrency"].value("CN", std::int64_t{-1});
    }

    // Rows straight from the database.
    std::int64_t Count(const std::string& sql, const std::string& text)
    {
        std::string error;
        const auto target = backend::db::ParseDatabaseUrl(databaseUrl_, &error);
        EXPECT_TRUE(target) << error;
        auto conn = backend::db::OpenConnection(*target, 30000);
        auto q = conn->Prepare(sql.c_str());
        // The statement must have exactly one placeholder, and it takes text. A query that returns
        // no row gives -1, unlike a COUNT of 0.
        q.Bind(1, text);
        return q.Step() ? q.Int(0) : -1;
    }
    std::int64_t RewardRows(const std::string& matchId)
    {
        // The reward's ledger row carries the match id as its reference, so a second payment for
        // the same match would show up as a count of 2.
        return Count("SELECT COUNT(*) FROM ledger WHERE reason = 'match_reward' AND reference = ?", matchId);
    }

    std::string databaseUrl_;
    std::atomic<std::int64_t> now_{kMorning};
    std::atomic<bool> playerWins_{true};
    std::unique_ptr<ServerRig> rig_;
};

TEST_P(RefereedMatchTest, AWonMatchPaysItsRewardOnceInOneLedgerRowOfItsLastRound)
{
    // Balances are compared with the one taken before the match, so the test does not depend on
    // what a new account starts with.
    const std::string ticket = Player("winner");
    const std::int64_t before = Coins(ticket);
    const std::string matchId = StartMatch(ticket);
    const json last = PlayOut(ticket, matchId, true);
    EXPECT_EQ(last["Round"], 4);
    EXPECT_EQ(last["OpponentHp"], 0);
    EXPECT_EQ(last["PlayerHp"], 4);
    EXPECT_TRUE(last["PlayerWonMatch"]);
    // The whole object is compared, so an additional or missing field fails the test too.
    EXPECT_EQ(last["Reward"], (json{{"Currency", "CN"}, {"Amount", 50}, {"DailyCapReached", false}}));
    EXPECT_EQ(Coins(ticket), before + 50);

    // Asking again for the last round answers it again and pays nothing more.
    const auto repeat = Play(ticket, matchId, 4);
    // The repeat is a success with the same JSON, so a client that lost the answer can ask for it
    // again. The balance and the row count then show that the reward was not paid twice.
    EXPECT_EQ(repeat.status, 200u);
    EXPECT_EQ(repeat.Json(), last);
    EXPECT_EQ(Coins(ticket), before + 50);
    EXPECT_EQ(RewardRows(matchId), 1);

    // After its end a match takes no round.
    const auto after = Play(ticket, matchId, 5);
    EXPECT_EQ(after.status, 409u);
    EXPECT_EQ(after.Error(), "MatchOver");
}

TEST_P(RefereedMatchTest, ALostMatchPaysTheConsolationOfNothing)
{
    const std::string ticket = Player("loser");
    const std::int64_t before = Coins(ticket);
    const std::string matchId = StartMatch(ticket);
    const json last = PlayOut(ticket, matchId, false);
    EXPECT_FALSE(last["PlayerWonMatch"]);
    EXPECT_EQ(last["PlayerHp"], 0);
    // The reward is still part of the answer, with an amount of 0, but a payment of nothing writes
    // no ledger row.
    EXPECT_EQ(last["Reward"]["Amount"], 0);
    EXPECT_EQ(Coins(ticket), before);
    EXPECT_EQ(RewardRows(matchId), 0);
}

TEST_P(RefereedMatchTest, ARoundIsDecidedOnceAndCannotBePlayedAgainWithAnotherMove)
{
    const std::string ticket = Player("repeater");
    const std::string matchId = StartMatch(ticket);
    const auto first = Play(ticket, matchId, 1);
    ASSERT_EQ(first.status, 200u) << first.body;
    // The bot would now draw otherwise; the repeat still answers the stored round.
    playerWins_ = !playerWins_;
    // The first answer was given with a bot drawing RANGED. A fresh draw would now be SPECIAL and
    // lose the player the round, so equal answers mean that nothing was drawn again.
    const auto again = Play(ticket, matchId, 1);
    EXPECT_EQ(again.Json(), first.Json());

    // The stored round was played with MELEE. Only the same move counts as a repeat; the other two
    // are conflicts, even though the round number is the same.
    for (const char* other : {"RANGED", "SPECIAL"}) {
        const auto changed = Play(ticket, matchId, 1, other);
        EXPECT_EQ(changed.status, 409u) << other;
        EXPECT_EQ(changed.Error(), "RoundAlreadyPlayed") << other;
    }
    // Rounds refer to their match by its internal row id, while the test knows the public
    // match_id, hence the join. Four requests for round 1 must have left one row.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM match_rounds r JOIN matches m ON m.id = r.match_row WHERE m.match_id = ?", matchId),
              1);
}

TEST_P(RefereedMatchTest, RoundsOutOfTurnAndMalformedRoundsAreRefused)
{
    const std::string ticket = Player("skipper");
    const std::string matchId = StartMatch(ticket);
    struct Case {
        int round;
        const char* move;
        unsigned status;
        const char* error;
    };
    // Round 9 is a number the server accepts but not the one due, so it is a conflict (409).
    // Rounds 0 and 10'001 are outside the accepted range and count as malformed (400). Move names
    // are case-sensitive, so "melee" is malformed as well.
    const Case cases[] = {
        {2, "MELEE", 409, "RoundOutOfOrder"},
        {0, "MELEE", 400, "InvalidRequest"},
        {9, "MELEE", 409, "RoundOutOfOrder"},
        {10'001, "MELEE", 400, "InvalidRequest"},
        {1, "KICK", 400, "InvalidRequest"},
        {1, "melee", 400, "InvalidRequest"},
    };
    // All cases share one match, which works only because a refused round leaves it unchanged:
    // round 1 must still be due afterwards.
    for (const Case& c : cases) {
        const auto reply = Play(ticket, matchId, c.round, c.move);
        EXPECT_EQ(reply.status, c.status) << c.round << " " << c.move << ": " << reply.body;
        EXPECT_EQ(reply.Error(), c.error) << c.round << " " << c.move;
    }
    ASSERT_EQ(Play(ticket, matchId, 1).status, 200u);
    EXPECT_EQ(Play(ticket, matchId, 3).Error(), "RoundOutOfOrder");
    EXPECT_EQ(Play(ticket, matchId, 2).status, 200u);
}

TEST_P(RefereedMatchTest, TheBotsMoveIsDrawnOnlyOnceThePlayersMoveIsIn)
{
    const std::string ticket = Player("peeker");
    const auto started = Call("StartMatch", {{"CharacterId", "ZEPHONAR"}}, ticket);
    ASSERT_EQ(started.status, 200u);
    // Searching the raw text for "Move" finds the word in any field name at any depth,
    // OpponentMove included.
    EXPECT_EQ(started.body.find("Move"), std::string::npos) << started.body;
    const std::string matchId = started.Json()["MatchId"];
    // A refused round tells nothing of the bot either.
    const auto refused = Play(ticket, matchId, 2);
    EXPECT_EQ(refused.body.find("Move"), std::string::npos) << refused.body;

    // Whatever the source says when the move arrives decides the round: nothing was drawn before.
    playerWins_ = false;
    const auto round = Play(ticket, matchId, 1).Json();
    // The match was started while playerWins_ was true. A move drawn at that time would have been
    // RANGED, so SPECIAL shows that the draw happened on this request.
    EXPECT_EQ(round["OpponentMove"], "SPECIAL");
    EXPECT_FALSE(round["PlayerWonRound"]);
}

TEST_P(RefereedMatchTest, AResultTheClientClaimsChangesNothing)
{
    const std::string ticket = Player("claimer");
    const std::int64_t before = Coins(ticket);
    const std::string matchId = StartMatch(ticket);
    playerWins_ = false;
    // The claim uses the field names of the server's own answers. The server must accept the
    // request and ignore them, rather than let them overwrite its state.
    const json claim = {{"MatchId", matchId}, {"Move", "MELEE"}, {"PlayerWonRound", true}, {"PlayerHp", 4},
                        {"OpponentHp", 0},   {"MatchOver", true},  {"PlayerWonMatch", true},
                        {"Reward", {{"Currency", "CN"}, {"Amount", 5000}}}};
    for (int round = 1; round <= 4; ++round) {
        json request = claim;
        request["Round"] = round;
        const auto reply = Call("PlayRound", request, ticket);
        ASSERT_EQ(reply.status, 200u) << reply.body;
        EXPECT_FALSE(reply.Json()["PlayerWonRound"]);
        // The player loses every round whatever the claim says: 3, 2, 1, then 0 points.
        EXPECT_EQ(reply.Json()["PlayerHp"], 4 - round);
    }
    EXPECT_EQ(Coins(ticket), before);
    EXPECT_EQ(RewardRows(matchId), 0);
}

TEST_P(RefereedMatchTest, ANewMatchAbandonsTheOpenOneWhichCountsAsLostAndPaysNothing)
{
    const std::string ticket = Player("quitter");
    const std::int64_t before = Coins(ticket);
    const std::string first = StartMatch(ticket);
    ASSERT_EQ(Play(ticket, first, 1).status, 200u);
    ASSERT_EQ(Play(ticket, first, 2).status, 200u);

    const auto second = Call("StartMatch", {{"CharacterId", "ZEPHONAR"}}, ticket);
    ASSERT_EQ(second.status, 200u);
    EXPECT_EQ(second.Json()["AbandonedMatchId"], first);
    const auto late = Play(ticket, first, 3);
    EXPECT_EQ(late.status, 409u);
    EXPECT_EQ(late.Error(), "MatchOver");
    // A finished match and an abandoned one share the error code MatchOver, so only the message
    // tells the player which it was.
    EXPECT_NE(late.Json()["ErrorMessage"].get<std::string>().find("abandoned"), std::string::npos);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM matches WHERE match_id = ? AND state = 'abandoned'", first), 1);

    // The new match is playable in full and pays its own 50 coins, so the balance rises by one
    // reward and not by two.
    PlayOut(ticket, second.Json()["MatchId"], true);
    EXPECT_EQ(Coins(ticket), before + 50);
    EXPECT_EQ(RewardRows(first), 0);
}

TEST_P(RefereedMatchTest, AnotherAccountsMatchIsNotThere)
{
    const std::string owner = Player("owner");
    const std::string intruder = Player("intruder");
    const std::string matchId = StartMatch(owner);
    const auto reply = Play(intruder, matchId, 1);
    // A stranger's match gets the same answer as an id that does not exist, so the reply does not
    // reveal that the match is there.
    EXPECT_EQ(reply.status, 404u);
    EXPECT_EQ(reply.Error(), "MatchNotFound");
    EXPECT_EQ(Play(intruder, "no-such-match", 1).Error(), "MatchNotFound");
    // The owner's match waits for its first round, untouched.
    EXPECT_EQ(Play(owner, matchId, 1).status, 200u);
    EXPECT_EQ(Call("PlayRound", {{"MatchId", matchId}, {"Round", 2}, {"Move", "MELEE"}}, "").status, 401u);
}

TEST_P(RefereedMatchTest, AMatchWithoutARoundForAMinuteEndsAsLost)
{
    const std::string ticket = Player("sleeper");
    const std::int64_t before = Coins(ticket);
    const std::string matchId = StartMatch(ticket);
    // The first round comes 59 seconds after the start, within the minute. The second comes 60'001
    // ms after the first, one millisecond past it.
    now_ += 59'000;
    ASSERT_EQ(Play(ticket, matchId, 1).status, 200u);
    now_ += 60'001;
    const auto late = Play(ticket, matchId, 2);
    EXPECT_EQ(late.status, 409u);
    EXPECT_EQ(late.Error(), "MatchOver");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM matches WHERE match_id = ? AND state = 'abandoned'", matchId), 1);
    // The round decided in time is still answered.
    EXPECT_EQ(Play(ticket, matchId, 1).status, 200u);
    EXPECT_EQ(Coins(ticket), before);
}

TEST_P(RefereedMatchTest, TheDailyCapStopsRewardsUntilTheNextUtcDay)
{
    const std::string ticket = Player("grinder");
    const std::int64_t before = Coins(ticket);
    // Ten wins at 50 coins each reach the daily cap of 500 exactly, and all ten are paid in full.
    for (int win = 0; win < 10; ++win) PlayOut(ticket, StartMatch(ticket), true);
    EXPECT_EQ(Coins(ticket), before + 500);

    // The eleventh win is still played and answered as a normal match. Only its reward drops to 0,
    // with the flag giving the reason.
    const json capped = PlayOut(ticket, StartMatch(ticket), true);
    EXPECT_EQ(capped["Reward"], (json{{"Currency", "CN"}, {"Amount", 0}, {"DailyCapReached", true}}));
    EXPECT_EQ(Coins(ticket), before + 500);

    // 14 hours on from 10:00 is the next UTC day.
    now_ += 14 * kHourMs;
    // The clock now stands at 00:00 UTC exactly, the first instant of the new day, so the cap must
    // already be lifted there. The ticket from the day before is used again.
    const json paid = PlayOut(ticket, StartMatch(ticket), true);
    EXPECT_EQ(paid["Reward"]["Amount"], 50);
    EXPECT_EQ(Coins(ticket), before + 550);
}

TEST_P(RefereedMatchTest, OnlyAnOwnedCharacterOfTheRosterFights)
{
    const std::string ticket = Player("collector");
    // GROMMEK is a character, but not this account's, hence 403. COIN_PACK_S is no character at
    // all, so it is answered as an unknown item. The bot may fight as GROMMEK although the player
    // does not own him.
    const auto locked = Call("StartMatch", {{"CharacterId", "GROMMEK"}}, ticket);
    EXPECT_EQ(locked.status, 403u);
    EXPECT_EQ(locked.Error(), "CharacterNotOwned");
    const auto unknown = Call("StartMatch", {{"CharacterId", "COIN_PACK_S"}}, ticket);
    EXPECT_EQ(unknown.status, 404u);
    EXPECT_EQ(unknown.Error(), "ItemNotFound");
    const auto hero = Call("StartMatch", {{"CharacterId", "ZEPHONAR"}}, ticket).Json();
    EXPECT_EQ(hero["OpponentCharacterId"], "GROMMEK");
    EXPECT_EQ(hero["PlayerHp"], 4);
    EXPECT_EQ(hero["OpponentHp"], 4);
}

TEST_P(RefereedMatchTest, ARewardPaysWhatTheAccountOwesFirst)
{
    const std::string ticket = Player("debtor");
    const std::int64_t before = Coins(ticket);
    {
        // A debt of 30 coins, as a refund that could not be taken back leaves one.
        std::string error;
        const auto target = backend::db::ParseDatabaseUrl(databaseUrl_, &error);
        ASSERT_TRUE(target) << error;
        auto conn = backend::db::OpenConnection(*target, 30000);
        // The block closes the transaction and its connection before the match is played. SQLite
        // allows one writer at a time, so a write transaction left open would stand in the way of
        // the server's own writes.
        backend::db::Transaction tx(*conn, backend::db::Transaction::Kind::Write);
        auto q = conn->Prepare("SELECT account_id FROM device_logins WHERE device_id = ?");
        q.Bind(1, std::string("debtor"));
        ASSERT_TRUE(q.Step());
        backend::ledger::ChangeDebt(*conn, q.Int(0), "CN", 30, {backend::ledger::reason::kRefund, "test", {}, 0});
        tx.Commit();
    }
    const json last = PlayOut(ticket, StartMatch(ticket), true);
    // The answer states the full reward of 50. Of that, 30 settle the debt and 20 reach the
    // balance.
    EXPECT_EQ(last["Reward"]["Amount"], 50);
    EXPECT_EQ(Coins(ticket), before + 20);
    // The database belongs to this test alone, so the sum needs no account filter. COALESCE turns
    // the NULL of an empty table into 0.
    EXPECT_EQ(Count("SELECT COALESCE(SUM(amount), 0) FROM debts WHERE currency = ?", "CN"), 0);
}

INSTANTIATE_TEST_SUITE_P(Storage, RefereedMatchTest,
                         ::testing::Values(StorageEngine::Sqlite, StorageEngine::Postgresql),
                         [](const auto& info) { return backend::testing::EngineName(info); });

} // namespace
} // namespace server::testing
