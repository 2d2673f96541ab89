// The display name and leaderboard calls through the HTTP server, on both storage engines, with
// the ratings of a match applied as a versus match ends.
#include <memory>
#include <string>

#include "Database.h"
#include "Ratings.h"
#include "ServerRig.h"
#include "SharedPostgres.h"

namespace server::testing {
namespace {

using backend::testing::StorageEngine;
using nlohmann::json;

// Gives each test, on each engine, a fresh database with a server running on it. The database's
// URL is kept because ratings are written through a second connection, beside the server.
class LeaderboardRoutes : public ::testing::TestWithParam<StorageEngine> {
protected:
    void SetUp() override
    {
        if (GetParam() == StorageEngine::Postgresql) {
            std::string error;
            databaseUrl_ = testsupport::SharedPostgres::FreshDatabaseUrl(&error);
            // Without a database the test fails here with the reason and no server is started.
            ASSERT_FALSE(databaseUrl_.empty()) << error;
        } else {
            databaseUrl_ = (folder_.path() / "db.sqlite3").string();
        }
        rig_ = std::make_unique<ServerRig>(QuickSettings(), backend::testing::SettingsFor(databaseUrl_));
        rig_->Start();
    }

    HttpReply Call(const std::string& operation, const json& body, const std::string& ticket)
    {
        return rig_->Send(Post(operation, body.dump(), ticket));
    }

    // Rates a match between the accounts of two tickets' entities, as the match's end does.
    void RateMatch(const std::string& matchId, const std::string& winnerEntity, const std::string& loserEntity)
    {
        std::string error;
        const auto target = backend::db::ParseDatabaseUrl(databaseUrl_, &error);
        ASSERT_TRUE(target) << error;
        // A connection apart from the server's own, so a result reaches the boards through the
        // stored data and not through an HTTP call.
        auto conn = backend::db::OpenConnection(*target, 30000);
        auto rowOf = [&](const std::string& entity) {
            auto q = conn->Prepare("SELECT id FROM accounts WHERE entity_id = ?");
            q.Bind(1, entity);
            // An unknown entity gives row 0 and no failure here.
            return q.Step() ? q.Int(0) : 0;
        };
        // The account lookups and the rating changes share one write transaction. A failed
        // assertion leaves this helper before Commit, though the test that called it runs on.
        backend::db::Transaction tx(*conn, backend::db::Transaction::Kind::Write);
        ASSERT_TRUE(backend::ratings::ApplyMatchResult(*conn, backend::SeasonCalendar{}, {matchId, rowOf(winnerEntity), rowOf(loserEntity), 1.0, 1}, &error))
            << error;
        // The server's connections do not see the new ratings until this point, so it must come
        // before any board is asked for.
        tx.Commit();
    }

    // The ticket goes with HTTP calls, while the entity id is what RateMatch and the board rows
    // use.
    struct Player {
        std::string ticket;
        std::string entity;
    };
    Player SignIn(const std::string& device)
    {
        const auto reply
            = rig_->Send(Post("LoginWithAndroidDeviceID", json{{"AndroidDeviceId", device}, {"CreateAccount", true}}.dump()));
        // ASSERT cannot be used in a function that returns a value, so a failure is recorded here
        // and an empty Player is returned below if the reply holds no ticket.
        EXPECT_EQ(reply.status, 200u) << reply.body;
        const json body = reply.Json();
        if (!body.is_object() || !body.contains("SessionTicket")) return {};
        return Player{body["SessionTicket"], body["EntityToken"]["Entity"]["Id"]};
    }

    // Declared before rig_ and so destroyed after it: the server is gone before the folder holding
    // its SQLite file.
    testsupport::TempDirectory folder_{"zephon-leaderboard-test"};
    std::string databaseUrl_;
    std::unique_ptr<ServerRig> rig_;
};

TEST_P(LeaderboardRoutes, NamesAreSetOnceAndTheBoardsShowThemInRatingOrder)
{
    const auto [kira, kiraId] = SignIn("phone-K");
    const auto [rook, rookId] = SignIn("phone-R");
    const auto [nova, novaId] = SignIn("phone-N");

    const HttpReply named = Call("SetDisplayName", {{"DisplayName", "Kira"}}, kira);
    EXPECT_EQ(named.status, 200u) << named.body;
    EXPECT_EQ(named.Json()["DisplayName"], "Kira");
    // A different and unused name is refused as well: what counts is that the account already has
    // one.
    const HttpReply again = Call("SetDisplayName", {{"DisplayName", "Kira Two"}}, kira);
    EXPECT_EQ(again.status, 409u);
    EXPECT_EQ(again.Error(), "DisplayNameAlreadySet");
    // Names are compared without regard to case, so KIRA collides with Kira. Neither this refusal
    // nor the next uses up Rook's one chance, and he can still set a name below.
    const HttpReply taken = Call("SetDisplayName", {{"DisplayName", "KIRA"}}, rook);
    EXPECT_EQ(taken.status, 409u);
    EXPECT_EQ(taken.Error(), "DisplayNameTaken");
    const HttpReply bad = Call("SetDisplayName", {{"DisplayName", "<script>"}}, rook);
    EXPECT_EQ(bad.status, 400u);
    EXPECT_EQ(bad.Error(), "InvalidRequest");
    EXPECT_EQ(Call("SetDisplayName", {{"DisplayName", "Rook"}}, rook).status, 200u);
    // Without a ticket the answer is 401, although the name is also taken by now.
    EXPECT_EQ(Call("SetDisplayName", {{"DisplayName", "Rook"}}, "").status, 401u);

    // Kira beats Rook twice and Nova once; Nova beats Rook.
    RateMatch("m1", kiraId, rookId);
    RateMatch("m2", kiraId, novaId);
    RateMatch("m3", novaId, rookId);
    RateMatch("m4", kiraId, rookId);

    const HttpReply top = Call("GetLeaderboard", json::object(), nova);
    ASSERT_EQ(top.status, 200u) << top.body;
    const json board = top.Json()["Leaderboard"];
    // The rows are read by index below, which is undefined on a const array that is too short, so
    // the size has to be settled first.
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[0]["DisplayName"], "Kira");
    // Kira won m1, m2 and m4. Nova won one of two and Rook lost all three, which gives the order
    // Kira, Nova, Rook.
    EXPECT_EQ(board[0]["Matches"], 3);
    EXPECT_EQ(board[1]["EntityId"], novaId);
    // Nova never set a name: the row still appears, with an empty name, and is known by its entity
    // id.
    EXPECT_EQ(board[1]["DisplayName"], "");
    EXPECT_EQ(board[2]["DisplayName"], "Rook");
    EXPECT_GT(board[0]["Rating"].get<double>(), board[1]["Rating"].get<double>());
    EXPECT_GT(board[1]["Rating"].get<double>(), board[2]["Rating"].get<double>());

    const HttpReply around = Call("GetLeaderboardAroundPlayer", json::object(), rook);
    ASSERT_EQ(around.status, 200u) << around.body;
    // Positions count from one, so the last of three is 3 while its index above is 2.
    EXPECT_EQ(around.Json()["Player"]["Position"], 3);
    EXPECT_EQ(around.Json()["Player"]["DisplayName"], "Rook");
    EXPECT_EQ(around.Json()["Leaderboard"].size(), 3u);

    const std::string newcomer = SignIn("phone-X").ticket;
    const HttpReply unrated = Call("GetLeaderboardAroundPlayer", json::object(), newcomer);
    ASSERT_EQ(unrated.status, 200u);
    // An account with no rated match is no error: the call succeeds and Player is null.
    EXPECT_TRUE(unrated.Json()["Player"].is_null());
    EXPECT_EQ(Call("GetLeaderboard", json::object(), "").status, 401u);
}

// Runs the test once per engine, so both must give the same answers.
INSTANTIATE_TEST_SUITE_P(Storage, LeaderboardRoutes,
                         ::testing::Values(StorageEngine::Sqlite, StorageEngine::Postgresql),
                         [](const auto& info) { return backend::testing::EngineName(info); });

} // namespace
} // namespace server::testing
