// Ratings between players: rating one match between two accounts in the caller's transaction,
// the leaderboards read from the ratings, and the display name shown on them.
#include <atomic>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Database.h"
#include "Ratings.h"
#include "Seasons.h"
#include "fixtures/ServiceFixture.h"

namespace backend::testing {
namespace {

using combat_rules::NEW_PLAYER_RATING;
using combat_rules::Rating;
using nlohmann::json;

// Fixture for the rating tests. It reaches one database two ways: through service_, as a client
// would, and through direct connections that call the ratings functions in a transaction the test
// controls. Two times are kept apart. at_ dates the matches that Rate writes, while now_ is the
// clock the service reads, so a season test has to move whichever one its step depends on, and
// sometimes both.
class RatingsTest : public ServiceTest {
protected:
    void Configure(ServiceSettings& settings) override
    {
        // The same title that RatedAccounts writes by default and that the SQL in these tests
        // filters on, so players signed in through the service and players inserted directly share
        // one board.
        settings.productionTitleId = "ZA01";
        // A clock the season tests move by days, with sessions that outlast the moves.
        settings.clock = [this] { return now_.load(); };
        // The farthest the tests move now_ is to the start of season 2, 29 days after its initial
        // value, so a ticket taken at the start of a test is still accepted at its end.
        settings.sessionLifetimeSeconds = 400 * 24 * 60 * 60;
    }

    // Opens a further connection to the service's database. The check is an EXPECT because an
    // ASSERT returns without a value, which a function with a result cannot do; a URL that does
    // not parse gives null.
    std::unique_ptr<db::Connection> Open()
    {
        std::string error;
        const auto target = db::ParseDatabaseUrl(databaseUrl_, &error);
        EXPECT_TRUE(target) << error;
        return target ? db::OpenConnection(*target, 30000) : nullptr;
    }
    // Turns a ticket into the account's row id. Clients and boards name players by entity id, the
    // ratings functions by row id, so nearly every test that rates signed-in players comes through
    // here. 0 means no account has that entity id.
    std::int64_t RowOf(db::Connection& conn, const std::string& ticket)
    {
        auto q = conn.Prepare("SELECT id FROM accounts WHERE entity_id = ?");
        q.Bind(1, EntityOf(ticket));
        return q.Step() ? q.Int(0) : 0;
    }
    // Rates one match in a transaction of its own, committed.
    std::optional<ratings::AppliedMatch> Rate(const std::string& matchId, std::int64_t a, std::int64_t b, double scoreA,
                                              std::string* why = nullptr)
    {
        // A connection of its own keeps this transaction apart from the one a test holds in conn,
        // which then sees the match as committed data.
        auto conn = Open();
        db::Transaction tx(*conn, db::Transaction::Kind::Write);
        // The score is player a's: 1.0 means a won, 0.0 means b won. The sides matter when results
        // are compared, since the a and b of the answer follow the order of the arguments here.
        auto applied = ratings::ApplyMatchResult(*conn, calendar_, {matchId, a, b, scoreA, at_}, why);
        // Commits even when the match was refused. A test that then finds empty tables has shown
        // that the refusal itself wrote nothing, not that a rollback hid it.
        tx.Commit();
        return applied;
    }
    // Runs a query on a fresh connection and answers its first column, so it sees what has been
    // committed and nothing still pending elsewhere. -1 stands for no row at all, which keeps a
    // missing row apart from a stored zero.
    std::int64_t Count(const char* sql)
    {
        auto conn = Open();
        auto q = conn->Prepare(sql);
        return q.Step() ? q.Int(0) : -1;
    }
    // Accounts with ratings written straight in, for boards larger than matches would make quickly.
    // Returns their row ids in order of `values`.
    std::vector<std::int64_t> RatedAccounts(const std::vector<double>& values, const std::string& titleId = "ZA01")
    {
        auto conn = Open();
        db::Transaction tx(*conn, db::Transaction::Kind::Write);
        std::vector<std::int64_t> rows;
        for (const double value : values) {
            // Row ids rise from 1000 in the order of the values, and go on rising over several
            // calls in one test. Two equal ratings therefore rank in the order they were passed
            // in.
            const std::int64_t row = 1000 + nextRow_++;
            // These accounts never sign in. The entity id is made from the row id so that Entity()
            // can rebuild it when a test spells out the board it expects.
            conn->Prepare("INSERT INTO accounts (id, entity_id, created_at, title_id) VALUES (?, ?, 0, ?)")
                .Bind(1, row)
                .Bind(2, "E" + std::to_string(row))
                .Bind(3, titleId)
                .Run();
            // Deviation, volatility and match count are the same for all of them; the rating is
            // what the boards are sorted by. The 5 matches come back in the board's Matches field.
            conn->Prepare("INSERT INTO ratings (account_id, title_id, rating, deviation, volatility, matches, updated_at) "
                          "VALUES (?, ?, ?, 80, 0.06, 5, 0)")
                .Bind(1, row)
                .Bind(2, titleId)
                .BindReal(3, value)
                .Run();
            rows.push_back(row);
        }
        // Rows inserted directly do not pass through the code that keeps rating_counts in step.
        // Positions are worked out from those counts, so they are rebuilt before the commit;
        // without this the new players would be missing from them.
        ratings::RebuildRankCounts(*conn);
        tx.Commit();
        return rows;
    }
    Reply SetName(const std::string& ticket, const std::string& name)
    {
        return Call(*service_, "SetDisplayName", {{"DisplayName", name}}, ticket);
    }
    // Keeps the board's order, so comparing the result with an expected list checks both who is on
    // the board and where.
    static std::vector<std::string> Entities(const json& board)
    {
        std::vector<std::string> ids;
        for (const auto& entry : board) ids.push_back(entry["EntityId"]);
        return ids;
    }
    static std::vector<std::int64_t> Positions(const json& board)
    {
        std::vector<std::int64_t> positions;
        for (const auto& entry : board) positions.push_back(entry["Position"]);
        return positions;
    }
    // Must build the same text as the entity_id RatedAccounts inserts.
    static std::string Entity(std::int64_t row) { return "E" + std::to_string(row); }

    // GoogleTest makes a new fixture object for each test, so the numbering starts again at 0 each
    // time.
    int nextRow_ = 0;
    // 2027-01-03 00:00 UTC, the day before the shipped calendar's first season.
    std::atomic<std::int64_t> now_{1'798'934'400'000};
    // Before the first season unless a test moves it: only the all-time board.
    SeasonCalendar calendar_;
    // Milliseconds, like now_, but independent of it: moving the service's clock does not change
    // the date of the matches Rate writes.
    std::int64_t at_ = 1000;
};

TEST_P(RatingsTest, AMatchRatesBothPlayersAndWritesARowOfHistoryForEach)
{
    auto conn = Open();
    const std::int64_t winner = RowOf(*conn, SignIn("phone-W"));
    const std::int64_t loser = RowOf(*conn, SignIn("phone-L"));
    // An account with no row in ratings reads as a new player, so callers need no case of their
    // own for a first match.
    EXPECT_EQ(ratings::CurrentRating(*conn, winner).rating, NEW_PLAYER_RATING.rating);

    const auto applied = Rate("match-1", winner, loser, 1.0);
    ASSERT_TRUE(applied.has_value());
    EXPECT_FALSE(applied->alreadyApplied);
    // The rating rules are run here on the same inputs to give the reference. The test checks that
    // they are applied and stored properly, not the formula itself.
    const auto expected = combat_rules::RateMatch(NEW_PLAYER_RATING, NEW_PLAYER_RATING, 1.0);
    EXPECT_DOUBLE_EQ(applied->a.after.rating, expected->first.rating);
    EXPECT_DOUBLE_EQ(applied->b.after.rating, expected->second.rating);

    // What is stored reads back exactly, on both engines.
    const Rating stored = ratings::CurrentRating(*conn, winner);
    // Exact equality on purpose, where the checks above allow a few units in the last place. The
    // next match is computed from the stored value, so a rounding in storage would carry into
    // later ratings.
    EXPECT_EQ(stored.rating, expected->first.rating);
    EXPECT_EQ(stored.deviation, expected->first.deviation);
    EXPECT_EQ(stored.volatility, expected->first.volatility);
    EXPECT_EQ(ratings::CurrentRating(*conn, loser).rating, expected->second.rating);

    auto q = conn->Prepare("SELECT account_id, rating_before, deviation_before, volatility_before, rating_after, at "
                           "FROM rating_history WHERE match_id = 'match-1' ORDER BY account_id");
    int rows = 0;
    while (q.Step()) {
        ++rows;
        // The state before the match is that of a new player: 1500, 350 and 0.06.
        EXPECT_EQ(q.Real(1), 1500.0);
        EXPECT_EQ(q.Real(2), 350.0);
        EXPECT_EQ(q.Real(3), 0.06);
        // The history's rating_after must be the very number the ratings table now holds for that
        // account.
        EXPECT_EQ(q.Real(4), ratings::CurrentRating(*conn, q.Int(0)).rating);
        EXPECT_EQ(q.Int(5), 1000);
    }
    // Two rows because at_ is 1000 here, long before the first season. A match inside a season
    // writes four, one per player and board.
    EXPECT_EQ(rows, 2);

    // A second match starts from the first one's result.
    const auto second = Rate("match-2", loser, winner, 1.0);
    // The sides are swapped in this match: the earlier loser is now a, so a's starting point is
    // the second half of the first result.
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->a.before.rating, expected->second.rating);
    EXPECT_EQ(second->b.before.rating, expected->first.rating);
    // Both accounts have played both matches, so it does not matter which of the two MIN picks.
    EXPECT_EQ(Count("SELECT matches FROM ratings WHERE account_id = (SELECT MIN(account_id) FROM ratings)"), 2);
}

TEST_P(RatingsTest, RatingTheSameMatchAgainChangesNothingAndAnswersTheFirstResult)
{
    auto conn = Open();
    const std::int64_t a = RowOf(*conn, SignIn("phone-A"));
    const std::int64_t b = RowOf(*conn, SignIn("phone-B"));
    const std::int64_t c = RowOf(*conn, SignIn("phone-C"));
    const auto first = Rate("m", a, b, 0.0);
    ASSERT_TRUE(first.has_value());
    const auto again = Rate("m", a, b, 0.0);
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->alreadyApplied);
    EXPECT_EQ(again->a.after.rating, first->a.after.rating);
    EXPECT_EQ(again->b.after.rating, first->b.after.rating);
    EXPECT_EQ(ratings::CurrentRating(*conn, a).rating, first->a.after.rating);
    // Still one row per player. A repeat that rated again would show four rows here, and ratings
    // moved twice.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM rating_history"), 2);

    std::string why;
    // Same match id, but c in b's place. The id is tied to the pair it was first rated for, so
    // this is an error and not a repeat, and c keeps the rating of a player without matches.
    EXPECT_FALSE(Rate("m", a, c, 1.0, &why).has_value());
    EXPECT_EQ(why, "the match id was already rated for other accounts");
    EXPECT_EQ(ratings::CurrentRating(*conn, c).rating, NEW_PLAYER_RATING.rating);
}

TEST_P(RatingsTest, AMatchRatedInATransactionThatIsNotCommittedLeavesNoTrace)
{
    auto conn = Open();
    const std::int64_t a = RowOf(*conn, SignIn("phone-A"));
    const std::int64_t b = RowOf(*conn, SignIn("phone-B"));
    {
        db::Transaction tx(*conn, db::Transaction::Kind::Write);
        // ApplyMatchResult succeeds and writes inside the caller's transaction. The block then
        // ends without Commit, and the Transaction's destructor drops the work. Passing nullptr
        // for the reason is allowed.
        ASSERT_TRUE(ratings::ApplyMatchResult(*conn, calendar_, {"m", a, b, 1.0, 1}, nullptr).has_value());
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ratings"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM rating_history"), 0);
}

TEST_P(RatingsTest, AMatchThatCannotBeRatedIsRefusedWithNothingWritten)
{
    auto conn = Open();
    const std::int64_t a = RowOf(*conn, SignIn("phone-A"));
    const std::int64_t b = RowOf(*conn, SignIn("phone-B"));
    const std::string deletedTicket = SignIn("phone-D");
    // The row id is looked up before the account is deleted, so the case below can still name the
    // deleted account.
    const std::int64_t deleted = RowOf(*conn, deletedTicket);
    ASSERT_TRUE(Call(*service_, "DeleteAccount", json::object(), deletedTicket).ok);
    // This account has a ratings row of its own under the other title, which is why the last count
    // of the test is limited to ZA01.
    const std::int64_t otherTitle = RatedAccounts({1500}, "ZA01S").front();

    struct Case {
        const char* matchId;
        std::int64_t a;
        std::int64_t b;
        double score;
        const char* why;
    };
    // Each case breaks one rule and leaves the rest in order, so the reason that comes back can be
    // tied to that rule. The two bad scores lie on either side of the range.
    const Case cases[] = {
        {"", a, b, 1.0, "the match has no id"},
        {"m", a, a, 1.0, "a match needs two different accounts"},
        {"m", a, b, 1.5, "the score is outside 0..1"},
        {"m", a, b, -1.0, "the score is outside 0..1"},
        {"m", a, 987654321, 1.0, "an account of the match does not exist or was deleted"},
        {"m", deleted, b, 0.0, "an account of the match does not exist or was deleted"},
        {"m", a, otherTitle, 1.0, "the accounts belong to different titles"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(Rate(c.matchId, c.a, c.b, c.score, &why).has_value()) << c.why;
        EXPECT_EQ(why, c.why);
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM rating_history"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ratings WHERE title_id = 'ZA01'"), 0);
}

TEST_P(RatingsTest, TheTopIsTheHundredBestInOrderWithTiesByAgeOfAccount)
{
    std::vector<double> values;
    // i % 60 gives 1000 to 1590 in steps of 10, and i and i + 60 share a rating. With 120 players
    // on the title, the cut at 100 is really put to the test: it falls after the pair at 1100.
    for (int i = 0; i < 120; ++i) values.push_back(1000 + 10 * (i % 60)); // every rating twice
    const auto rows = RatedAccounts(values);
    RatedAccounts({5000}, "ZA01S"); // another title's champion is on another board

    // The caller has no rated match, so signing in to ask does not add an entry to the board.
    const Reply reply = Call(*service_, "GetLeaderboard", json::object(), SignIn("phone-A"));
    ASSERT_TRUE(reply.ok) << reply.body.dump();
    const auto& board = reply.body["Leaderboard"];
    ASSERT_EQ(board.size(), 100u);
    // The best rating, 1590, is held by rows 59 and 119: the older row first.
    EXPECT_EQ(board[0]["EntityId"], Entity(rows[59]));
    EXPECT_EQ(board[1]["EntityId"], Entity(rows[119]));
    EXPECT_EQ(board[2]["EntityId"], Entity(rows[58]));
    EXPECT_EQ(board[0]["Rating"], 1590.0);
    EXPECT_EQ(board[0]["Matches"], 5);
    for (std::size_t i = 0; i < board.size(); ++i) {
        EXPECT_EQ(board[i]["Position"], static_cast<std::int64_t>(i) + 1);
        if (i > 0) {
            // Less or equal, because neighbours in a pair hold the same rating.
            EXPECT_LE(board[i]["Rating"].get<double>(), board[i - 1]["Rating"].get<double>());
        }
    }

    const Reply few = Call(*service_, "GetLeaderboard", {{"MaxResultsCount", 3}}, SignIn("phone-B"));
    ASSERT_TRUE(few.ok);
    EXPECT_EQ(Entities(few.body["Leaderboard"]), (std::vector<std::string>{Entity(rows[59]), Entity(rows[119]), Entity(rows[58])}));
    // A request above the limit of 100 is refused rather than cut down to it.
    EXPECT_EQ(Call(*service_, "GetLeaderboard", {{"MaxResultsCount", 101}}, SignIn("phone-C")).code(), "InvalidRequest");
    EXPECT_EQ(Call(*service_, "GetLeaderboard", json::object(), "not-a-ticket").code(), "NotAuthenticated");
}

TEST_P(RatingsTest, AroundThePlayerAreTheTenAboveAndTheTenBelowWithTheirPositions)
{
    const std::string ticket = SignIn("phone-P");
    // 30 rated players at 2000, 1990, ... 1710; the player then wins to somewhere in the middle.
    std::vector<double> values;
    // rows[i] holds 2000 - 10 * i, so rows[15] is at 1850, the rating the player gets below.
    for (int i = 0; i < 30; ++i) values.push_back(2000 - 10 * i);
    const auto rows = RatedAccounts(values);
    auto conn = Open();
    const std::int64_t player = RowOf(*conn, ticket);
    {
        db::Transaction tx(*conn, db::Transaction::Kind::Write);
        // The 3 matches also serve as a mark: the inserted accounts all have 5, so the later
        // UPDATE can pick out the player's row by that number.
        conn->Prepare("INSERT INTO ratings (account_id, title_id, rating, deviation, volatility, matches, updated_at) "
                      "VALUES (?, 'ZA01', 1850, 100, 0.06, 3, 0)")
            .Bind(1, player)
            .Run();
        // The player's row was added after RatedAccounts had built the counts, so they have to be
        // built once more.
        ratings::RebuildRankCounts(*conn);
        tx.Commit();
    }

    const Reply reply = Call(*service_, "GetLeaderboardAroundPlayer", json::object(), ticket);
    ASSERT_TRUE(reply.ok) << reply.body.dump();
    // 1850 ties with rows[15], an older account: that one stands ahead.
    EXPECT_EQ(reply.body["Player"]["Position"], 17);
    EXPECT_EQ(reply.body["Player"]["EntityId"], EntityOf(ticket));
    const auto& board = reply.body["Leaderboard"];
    ASSERT_EQ(board.size(), 21u);
    std::vector<std::string> expected;
    // The ten above are rows[6] to rows[15], at positions 7 to 16. The player is 17th, and
    // rows[16] to rows[25] follow at 18 to 27, which makes 21 entries.
    for (int i = 6; i <= 15; ++i) expected.push_back(Entity(rows[static_cast<std::size_t>(i)]));
    expected.push_back(EntityOf(ticket));
    for (int i = 16; i <= 25; ++i) expected.push_back(Entity(rows[static_cast<std::size_t>(i)]));
    EXPECT_EQ(Entities(board), expected);
    std::vector<std::int64_t> positions;
    for (std::int64_t p = 7; p <= 27; ++p) positions.push_back(p);
    EXPECT_EQ(Positions(board), positions);

    // Near the top there are fewer above; the positions still count from 1.
    conn->Execute("UPDATE ratings SET rating = 2500 WHERE title_id = 'ZA01' AND matches = 3");
    // The direct UPDATE went past the counts as well. Left as they were, they would still place
    // the player by the old 1850.
    ratings::RebuildRankCounts(*conn);
    const Reply top = Call(*service_, "GetLeaderboardAroundPlayer", json::object(), ticket);
    ASSERT_TRUE(top.ok);
    EXPECT_EQ(top.body["Player"]["Position"], 1);
    // The player and the ten below. The empty places above are not filled with more players from
    // below.
    ASSERT_EQ(top.body["Leaderboard"].size(), 11u);
    EXPECT_EQ(top.body["Leaderboard"][0]["EntityId"], EntityOf(ticket));
    EXPECT_EQ(top.body["Leaderboard"][10]["Position"], 11);
}

TEST_P(RatingsTest, APlayerWithoutARatedMatchStandsOnNoBoard)
{
    RatedAccounts({1600, 1400});
    const Reply reply = Call(*service_, "GetLeaderboardAroundPlayer", json::object(), SignIn("phone-N"));
    ASSERT_TRUE(reply.ok) << reply.body.dump();
    // Having no rating is an ordinary answer, not an error: the call succeeds with a null player
    // and an empty list, even though the title has rated players to show.
    EXPECT_TRUE(reply.body["Player"].is_null());
    EXPECT_TRUE(reply.body["Leaderboard"].empty());
}

TEST_P(RatingsTest, ADisplayNameIsCheckedAndRefusedWithTheReason)
{
    const std::string ticket = SignIn("phone-A");
    const struct {
        const char* name;
        const char* detail;
    } refused[] = {
        {"", "must not be empty"},
        {"ab", "must be 3 to 20 characters long"},
        {"abcdefghijklmnopqrstu", "must be 3 to 20 characters long"},
        {" Lead", "may hold spaces only between words, one at a time"},
        {"Tail ", "may hold spaces only between words, one at a time"},
        {"Two  Spaces", "may hold spaces only between words, one at a time"},
        {"semi;colon", "may hold only letters A-Z, digits, '_', '-', '.' and spaces"},
        {"Ren\xc3\xa9", "may hold only letters A-Z, digits, '_', '-', '.' and spaces"},
        {"tab\there", "may hold only letters A-Z, digits, '_', '-', '.' and spaces"},
    };
    // The same ticket serves for all the refusals. A refused name is not stored, so the account
    // stays nameless and the next attempt is judged on the name alone.
    for (const auto& c : refused) {
        const Reply reply = SetName(ticket, c.name);
        EXPECT_EQ(reply.code(), "InvalidRequest") << c.name;
        // Names with control characters are refused by the request reader before their content is read.
        if (std::string(c.name).find('\t') == std::string::npos) {
            // The details are keyed by the request's field, with a list of messages; the first one
            // carries the reason.
            EXPECT_EQ(reply.body["ErrorDetails"]["DisplayName"][0], c.detail) << c.name;
        }
    }
    EXPECT_EQ(SetName(ticket, std::string(200, 'a')).code(), "InvalidRequest");
    // The shortest and the longest name here have 3 and 20 characters, the two ends of the allowed
    // range; the refused list has 2 and 21. Each name needs an account of its own because a name
    // can be set once.
    for (const char* fine : {"abc", "Kira_the-3rd", "Mr. Zephon Two", "abcdefghijklmnopqrst"}) {
        const Reply reply = SetName(SignIn(std::string("phone-") + fine), fine);
        EXPECT_TRUE(reply.ok) << fine << ": " << reply.body.dump();
    }
}

TEST_P(RatingsTest, ADisplayNameIsSetOnceAndIsUniqueWithinTheTitleWhateverItsCase)
{
    const std::string first = SignIn("phone-A");
    const Reply set = SetName(first, "Kira");
    ASSERT_TRUE(set.ok) << set.body.dump();
    EXPECT_EQ(set.body["DisplayName"], "Kira");
    EXPECT_TRUE(SetName(first, "Kira").ok); // a repeat whose answer was lost
    // Repeating the same name succeeds, while a different one is refused: what counts is whether
    // the request agrees with the stored name, not whether one is stored.
    EXPECT_EQ(SetName(first, "Other").code(), "DisplayNameAlreadySet");

    const std::string second = SignIn("phone-B");
    // Differs from Kira in case alone, so it counts as the same name. The refusal leaves the
    // second account free to take Kira2 next.
    EXPECT_EQ(SetName(second, "kIRA").code(), "DisplayNameTaken");
    EXPECT_TRUE(SetName(second, "Kira2").ok);

    // Another title has names of its own.
    const Response signIn = service_->Handle("LoginWithAndroidDeviceID", R"({"AndroidDeviceId":"phone-S","CreateAccount":true})", {},
                                             CallOrigin{"ZA01S", {}});
    ASSERT_TRUE(signIn.ok());
    // This ticket belongs to an account of ZA01S, and the call that sets the name has to come from
    // that same title. KIRA is free there although ZA01 already has Kira.
    const std::string staging = json::parse(signIn.Body())["SessionTicket"];
    EXPECT_TRUE(service_->Handle("SetDisplayName", R"({"DisplayName":"KIRA"})", staging, CallOrigin{"ZA01S", {}}).ok());
}

TEST_P(RatingsTest, TheBoardShowsDisplayNamesAndADeletedAccountLeavesItAndFreesItsName)
{
    const std::string kira = SignIn("phone-K");
    const std::string rook = SignIn("phone-R");
    ASSERT_TRUE(SetName(kira, "Kira").ok);
    auto conn = Open();
    // The score of 1.0 puts Kira above the other player, which fixes the order the board is
    // checked in.
    ASSERT_TRUE(Rate("m1", RowOf(*conn, kira), RowOf(*conn, rook), 1.0).has_value());

    const Reply board = Call(*service_, "GetLeaderboard", json::object(), rook);
    ASSERT_TRUE(board.ok);
    ASSERT_EQ(board.body["Leaderboard"].size(), 2u);
    EXPECT_EQ(board.body["Leaderboard"][0]["DisplayName"], "Kira");
    // A player without a name is listed with an empty string, and can still be told apart by
    // entity id.
    EXPECT_EQ(board.body["Leaderboard"][1]["DisplayName"], "");
    EXPECT_EQ(board.body["Leaderboard"][1]["EntityId"], EntityOf(rook));

    ASSERT_TRUE(Call(*service_, "DeleteAccount", json::object(), kira).ok);
    const Reply after = Call(*service_, "GetLeaderboard", json::object(), rook);
    ASSERT_TRUE(after.ok);
    // Deleting the leader closes the gap: the remaining player moves from second place to position
    // 1.
    EXPECT_EQ(Entities(after.body["Leaderboard"]), std::vector<std::string>{EntityOf(rook)});
    EXPECT_EQ(after.body["Leaderboard"][0]["Position"], 1);
    EXPECT_TRUE(SetName(SignIn("phone-N"), "Kira").ok);
    // The history of the match stays, for the match it belongs to.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM rating_history WHERE match_id = 'm1'"), 2);
}

// 2027-01-04 00:00 UTC, the shipped calendar's first day, and its seasons of 28 days.
constexpr std::int64_t kSeasonOne = 1'799'020'800'000;
// The product is 86,400,000 and still fits an int, in which it is computed before being widened.
constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;
// 2,419,200,000 is more than a 32-bit int can hold. It is computed in 64 bits because kDayMs
// already has that type.
constexpr std::int64_t kSeasonMs = 28 * kDayMs;

TEST(SeasonCalendar, ASeasonRunsFromItsFirstMillisecondToTheNextSeasonsFirst)
{
    const SeasonCalendar calendar;
    struct Case {
        std::int64_t at;
        std::int64_t season; // 0: none yet
    };
    // The times sit on the edges: the last millisecond before a season, its first, its last, and
    // the first of the next. Ten full seasons and 5 ms after the start falls in season 11, since
    // numbering begins at 1.
    const Case cases[] = {
        {kSeasonOne - 1, 0},
        {kSeasonOne, 1},
        {kSeasonOne + kSeasonMs - 1, 1},
        {kSeasonOne + kSeasonMs, 2},
        {kSeasonOne + 10 * kSeasonMs + 5, 11},
    };
    for (const Case& c : cases) {
        const auto season = seasons::SeasonAt(calendar, c.at);
        EXPECT_EQ(season ? season->number : 0, c.season) << c.at;
        if (!season) continue;
        // A season includes its start and excludes its end, so every moment from the first season
        // on belongs to exactly one season.
        EXPECT_LE(season->startsAt, c.at);
        EXPECT_GT(season->endsAt, c.at);
        EXPECT_EQ(season->endsAt - season->startsAt, kSeasonMs);
    }
    // 0 is the number used for no season, so asking for it finds nothing.
    EXPECT_FALSE(seasons::SeasonNumbered(calendar, 0));
    EXPECT_EQ(seasons::SeasonNumbered(calendar, 2)->startsAt, kSeasonOne + kSeasonMs);
}

TEST(SeasonCalendar, ACarriedOverRatingKeepsItsValueAndWidensItsDeviationUpToANewPlayers)
{
    const Rating settled = seasons::CarriedOver({1720, 60, 0.059}, 100);
    EXPECT_EQ(settled.rating, 1720);
    // The deviations add as squares: 60 and 100 give the root of 13,600, about 116.6.
    EXPECT_DOUBLE_EQ(settled.deviation, std::sqrt(60.0 * 60.0 + 100.0 * 100.0));
    EXPECT_EQ(settled.volatility, 0.059);
    // 340 and 100 would give about 354.4, more than a new player's 350, so the result stops at
    // 350.
    EXPECT_EQ(seasons::CarriedOver({1720, 340, 0.06}, 100).deviation, NEW_PLAYER_RATING.deviation);
    EXPECT_EQ(seasons::CarriedOver({1720, 60, 0.06}, 0).deviation, 60);
}

TEST_P(RatingsTest, AMatchOfASeasonRatesItsBoardTooAndTheNextSeasonStartsFromItCarriedOver)
{
    auto conn = Open();
    const std::int64_t a = RowOf(*conn, SignIn("phone-A"));
    const std::int64_t b = RowOf(*conn, SignIn("phone-B"));
    // Before the first season: the all-time board only.
    at_ = kSeasonOne - 1;
    const auto early = Rate("m0", a, b, 1.0);
    ASSERT_TRUE(early);
    // 0 reports that the match fell outside any season; its season fields are not looked at here.
    EXPECT_EQ(early->season, 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM season_ratings"), 0);

    // In season 1 the players start from their all-time ratings, carried over.
    at_ = kSeasonOne + kDayMs;
    const auto first = Rate("m1", a, b, 1.0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->season, 1);
    // With no earlier season to go by, the rating comes from the all-time board as it stood before
    // this match. The deviation is raised on the season's side alone; the all-time board goes on
    // from its own values.
    EXPECT_EQ(first->seasonA.before.rating, early->a.after.rating);
    EXPECT_DOUBLE_EQ(first->seasonA.before.deviation, seasons::CarriedOver(early->a.after, calendar_.deviationIncrease).deviation);
    EXPECT_EQ(first->a.before.rating, early->a.after.rating);
    EXPECT_EQ(ratings::CurrentRating(*conn, a, 1).rating, first->seasonA.after.rating);
    // Two players on two boards.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM rating_history WHERE match_id = 'm1'"), 4);

    // A second match of the season goes on from the season's rating, not a new carry-over.
    const auto second = Rate("m2", a, b, 0.0);
    ASSERT_TRUE(second);
    // Rating and deviation are both compared. Carrying over again would leave the rating equal but
    // widen the deviation, so the second check is the one that would catch it.
    EXPECT_EQ(second->seasonA.before.rating, first->seasonA.after.rating);
    EXPECT_EQ(second->seasonA.before.deviation, first->seasonA.after.deviation);

    // Season 2 starts from season 1's end, with the deviation raised; season 1's board stays.
    at_ = kSeasonOne + kSeasonMs;
    const auto next = Rate("m3", b, a, 1.0);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->season, 2);
    // b is passed first in m3, so player a is on side B here, while second has the same player on
    // side A.
    EXPECT_EQ(next->seasonB.before.rating, second->seasonA.after.rating);
    EXPECT_DOUBLE_EQ(next->seasonB.before.deviation,
                     seasons::CarriedOver(second->seasonA.after, calendar_.deviationIncrease).deviation);
    EXPECT_EQ(ratings::CurrentRating(*conn, a, 1).rating, second->seasonA.after.rating);
    // m1 and m2. The match before the season and the one in season 2 do not count towards season
    // 1.
    EXPECT_EQ(Count("SELECT matches FROM season_ratings WHERE season = 1 AND account_id = (SELECT MIN(account_id) FROM season_ratings)"), 2);
    // All four matches, m0 to m3, count on the all-time board.
    EXPECT_EQ(Count("SELECT matches FROM ratings WHERE account_id = (SELECT MIN(account_id) FROM ratings)"), 4);

    // Asked again, the match answers what it did, season changes included.
    const auto again = Rate("m3", b, a, 1.0);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->alreadyApplied);
    EXPECT_EQ(again->season, 2);
    // The repeat answers with the season result recorded for the match, and does not rate it from
    // the present ratings.
    EXPECT_EQ(again->seasonB.after.rating, next->seasonB.after.rating);
}

TEST_P(RatingsTest, TheSeasonsBoardIsReadOverTheServiceWithTheSeasonItBelongsTo)
{
    const std::string ticket = SignIn("phone-P");
    const std::string other = SignIn("phone-O");
    const std::string outside = SignIn("phone-X");
    auto conn = Open();
    at_ = kSeasonOne - kDayMs;
    // The outsider's only match is dated a day before the season, so this player has an all-time
    // rating and no season rating.
    ASSERT_TRUE(Rate("before", RowOf(*conn, outside), RowOf(*conn, other), 1.0));
    at_ = kSeasonOne + kDayMs;
    ASSERT_TRUE(Rate("during", RowOf(*conn, ticket), RowOf(*conn, other), 1.0));
    // The matches are already dated by at_; this moves the service's clock into season 1, which
    // decides which season the calls below show.
    now_ = kSeasonOne + 2 * kDayMs;

    const Reply season = Call(*service_, "GetLeaderboard", {{"Board", "Season"}}, ticket);
    ASSERT_TRUE(season.ok) << season.body.dump();
    EXPECT_EQ(season.body["Board"], "Season");
    EXPECT_EQ(season.body["Season"]["Number"], 1);
    EXPECT_EQ(season.body["Season"]["StartsAt"], kSeasonOne);
    EXPECT_EQ(season.body["Season"]["EndsAt"], kSeasonOne + kSeasonMs);
    // Two of the three rated players. The outsider appears on the all-time board below, but not
    // here.
    EXPECT_EQ(Entities(season.body["Leaderboard"]), (std::vector<std::string>{EntityOf(ticket), EntityOf(other)}));

    const Reply allTime = Call(*service_, "GetLeaderboard", json::object(), ticket);
    ASSERT_TRUE(allTime.ok);
    EXPECT_EQ(allTime.body["Board"], "AllTime");
    EXPECT_EQ(allTime.body["Leaderboard"].size(), 3u);

    const Reply around = Call(*service_, "GetLeaderboardAroundPlayer", {{"Board", "Season"}}, other);
    ASSERT_TRUE(around.ok) << around.body.dump();
    // Second because this player lost the season's one match.
    EXPECT_EQ(around.body["Player"]["Position"], 2);
    EXPECT_EQ(around.body["Season"]["Number"], 1);
    const Reply absent = Call(*service_, "GetLeaderboardAroundPlayer", {{"Board", "Season"}}, outside);
    ASSERT_TRUE(absent.ok);
    EXPECT_TRUE(absent.body["Player"].is_null());

    // The next season's board starts empty.
    now_ = kSeasonOne + kSeasonMs;
    // The clock stands on the first millisecond of season 2, where no match has been rated yet.
    // Carry-over happens when a player's first match of a season is rated, so nobody is listed in
    // advance.
    const Reply fresh = Call(*service_, "GetLeaderboard", {{"Board", "Season"}}, ticket);
    ASSERT_TRUE(fresh.ok);
    EXPECT_EQ(fresh.body["Season"]["Number"], 2);
    EXPECT_TRUE(fresh.body["Leaderboard"].empty());
    // Before the first season there is no season to show.
    now_ = kSeasonOne - 1;
    const Reply none = Call(*service_, "GetLeaderboard", {{"Board", "Season"}}, ticket);
    ASSERT_TRUE(none.ok);
    EXPECT_TRUE(none.body["Season"].is_null());
    EXPECT_TRUE(none.body["Leaderboard"].empty());

    const Reply bad = Call(*service_, "GetLeaderboard", {{"Board", "Weekly"}}, ticket);
    EXPECT_EQ(bad.code(), "InvalidRequest");
    // An unknown board name is refused with the accepted values, not treated as the default
    // AllTime.
    EXPECT_EQ(bad.body["ErrorDetails"]["Board"][0], "must be AllTime or Season");
}

// Every player's position, counted the slow way: the players with a better rating, or the same
// one on an older row.
std::map<std::int64_t, std::int64_t> PositionsCounted(db::Connection& conn, const char* boardSql)
{
    // boardSql has to select the rating first and the account id second; the loop below reads the
    // columns by index.
    std::vector<std::pair<double, std::int64_t>> rows;
    auto q = conn.Prepare(boardSql);
    while (q.Step()) rows.emplace_back(q.Real(0), q.Int(1));
    std::map<std::int64_t, std::int64_t> positions;
    for (const auto& [rating, id] : rows) {
        std::int64_t ahead = 0;
        // Compares every player with every other, which is slow but has no buckets to get wrong.
        // In the test below, five players are above 1500.0 and two hold exactly that: the lower
        // row id gets position 6, the other 7.
        for (const auto& [r, other] : rows) ahead += r > rating || (r == rating && other < id);
        positions[id] = ahead + 1;
    }
    return positions;
}

TEST_P(RatingsTest, PositionsFromTheRankCountsAreTheSameAsCountingEveryPlayerAhead)
{
    // Ratings that share whole points, tie exactly, and sit on both sides of a bucket's edge.
    const auto rows = RatedAccounts({1500.0, 1500.0, 1500.25, 1499.999, 1501.0, 1500.999, 1200.5, 1800.0, 1500.25, 1499.0});
    auto conn = Open();
    // Compares both boards with the slow count, then the sums in rating_counts with the number of
    // rated players. It runs after each kind of change, so a step that updates a rating but not
    // its bucket is named by the text in when.
    const auto check = [&](const char* when) {
        const auto expected = PositionsCounted(*conn, "SELECT rating, account_id FROM ratings WHERE title_id = 'ZA01'");
        for (const auto& [row, position] : expected) EXPECT_EQ(ratings::PositionOf(*conn, row, ratings::kAllTime), position) << when << " " << row;
        const auto seasonal = PositionsCounted(*conn, "SELECT rating, account_id FROM season_ratings WHERE season = 1");
        // Before the matches season 1 has no rows, so this loop does nothing on the first run.
        for (const auto& [row, position] : seasonal) EXPECT_EQ(ratings::PositionOf(*conn, row, 1), position) << when << " season " << row;
        // The counts add up to the boards.
        EXPECT_EQ(Count("SELECT SUM(players) FROM rating_counts WHERE title_id = 'ZA01' AND season = 0"),
                  Count("SELECT COUNT(*) FROM ratings WHERE title_id = 'ZA01'")) << when;
        // SUM over no rows is NULL; COALESCE turns it into the 0 that COUNT gives for an empty
        // season.
        EXPECT_EQ(Count("SELECT COALESCE(SUM(players), 0) FROM rating_counts WHERE season = 1"),
                  Count("SELECT COUNT(*) FROM season_ratings WHERE season = 1")) << when;
    };
    check("as written");
    at_ = kSeasonOne + kDayMs;
    // Nine matches, m0 to m8, between neighbours in the list. The first of the pair wins when i is
    // even, the second when it is odd, so ratings move both ways on both boards.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) ASSERT_TRUE(Rate("m" + std::to_string(i), rows[i], rows[i + 1], i % 2 ? 0.0 : 1.0));
    check("after matches");
    {
        db::Transaction tx(*conn, db::Transaction::Kind::Write);
        // m3 was played between rows[3] and rows[4], and both have the result of another match as
        // well, so the void has to move them without removing them.
        EXPECT_FALSE(ratings::VoidMatchRatings(*conn, "m3", at_).empty());
        tx.Commit();
    }
    check("after a void");
    {
        db::Transaction tx(*conn, db::Transaction::Kind::Write);
        ratings::RemoveFromBoards(*conn, rows[4]);
        tx.Commit();
    }
    check("after leaving the boards");
    // A player who has left the boards has no position at all, rather than a last place.
    EXPECT_FALSE(ratings::PositionOf(*conn, rows[4], ratings::kAllTime));
}

TEST_P(RatingsTest, AVoidTakesTheMatchsChangesOutOnEveryBoardOnceAndKeepsLaterMatches)
{
    auto conn = Open();
    const std::int64_t a = RowOf(*conn, SignIn("phone-A"));
    const std::int64_t b = RowOf(*conn, SignIn("phone-B"));
    at_ = kSeasonOne + kDayMs;
    const auto voided = Rate("cheat", a, b, 1.0);
    // The order of the players is turned round: b is side A in this match and side B in the voided
    // one. The season check further down depends on it.
    const auto later = Rate("fair", b, a, 1.0);
    ASSERT_TRUE(voided && later);
    // Taken after both matches and before the void, as the starting point for the differences
    // below.
    const Rating aNow = ratings::CurrentRating(*conn, a);

    std::vector<ratings::VoidedChange> undone;
    {
        db::Transaction tx(*conn, db::Transaction::Kind::Write);
        undone = ratings::VoidMatchRatings(*conn, "cheat", at_ + 1);
        tx.Commit();
    }
    ASSERT_EQ(undone.size(), 4u); // two players on two boards
    // The later match's change stays: only what the voided one moved is taken out.
    const Rating aAfter = ratings::CurrentRating(*conn, a);
    // If the voided match raised a from 1500 to 1500 + d, the void takes d off the current rating;
    // it does not go back to 1500. Adding and subtracting in a different order can round
    // differently, hence the tolerance.
    EXPECT_NEAR(aAfter.rating, aNow.rating - (voided->a.after.rating - voided->a.before.rating), 1e-9);
    // The deviation is undone the same way, by adding back the difference between before and
    // after.
    EXPECT_NEAR(aAfter.deviation, aNow.deviation + (voided->a.before.deviation - voided->a.after.deviation), 1e-9);
    EXPECT_NEAR(ratings::CurrentRating(*conn, b, 1).rating,
                later->seasonA.after.rating - (voided->seasonB.after.rating - voided->seasonB.before.rating), 1e-9);
    // Two matches were rated and one voided, so one is left in the count.
    EXPECT_EQ(Count("SELECT matches FROM ratings WHERE account_id = (SELECT MIN(account_id) FROM ratings)"), 1);
    // The void adds rows of its own kind for the match, one per player and board.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM rating_history WHERE match_id = 'cheat' AND kind = 'void'"), 4);

    {
        db::Transaction tx(*conn, db::Transaction::Kind::Write);
        // Voiding twice answers with an empty list, as does an id that was never rated. Neither is
        // an error, so the transaction can go on and commit.
        EXPECT_TRUE(ratings::VoidMatchRatings(*conn, "cheat", at_ + 2).empty());
        EXPECT_TRUE(ratings::VoidMatchRatings(*conn, "never-played", at_ + 2).empty());
        tx.Commit();
    }
    EXPECT_EQ(ratings::CurrentRating(*conn, a).rating, aAfter.rating);
    std::string why;
    // The voided match keeps its id. Sending its result again is refused, so it cannot bring back
    // the changes that were taken out.
    EXPECT_FALSE(Rate("cheat", a, b, 1.0, &why));
    EXPECT_EQ(why, "the match was voided");
}

// TEST_P bodies run only for the parameters a suite is instantiated with, which this line supplies
// for RatingsTest. The SeasonCalendar tests are plain TESTs without storage and run once.
ZEPHON_ON_BOTH_STORAGE_ENGINES(RatingsTest);

} // namespace
} // namespace backend::testing
