// The PostgreSQL driver: placeholders, values both ways, how errors are sorted, a pool that
// survives its server going away and coming back, even while its connections sit idle, and a
// commit whose answer never arrives.
#include <chrono>
#include <csignal>
#include <fstream>
#include <filesystem>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "CommitCuttingProxy.h"
#include "Database.h"
#include "PostgresServer.h"
#include "backend/Service.h"
#include "fixtures/ServiceFixture.h"
#include "SharedPostgres.h"
#include "storage/PostgresqlSql.h"

namespace backend::db {
namespace {

using testsupport::PostgresServer;
using testsupport::SharedPostgres;

TEST(PostgresqlSql, PlaceholdersAreNumberedOutsideQuotesAndComments)
{
    struct Case {
        const char* sql;
        const char* numbered;
        int parameters;
    };
    // A question mark in a string, a quoted name or a line comment stays as it is. In 'it''s ?'
    // the doubled quote does not end the string, so only the later mark becomes $1; after a
    // comment, numbering resumes on the next line.
    const Case cases[] = {
        {"SELECT 1", "SELECT 1", 0},
        {"INSERT INTO t (a, b) VALUES (?, ?)", "INSERT INTO t (a, b) VALUES ($1, $2)", 2},
        {"SELECT '?', \"odd?name\" FROM t WHERE a = ?", "SELECT '?', \"odd?name\" FROM t WHERE a = $1", 1},
        {"SELECT 'it''s ?' WHERE a = ?", "SELECT 'it''s ?' WHERE a = $1", 1},
        {"SELECT a -- why?\nFROM t WHERE b = ?", "SELECT a -- why?\nFROM t WHERE b = $1", 1},
    };
    for (const auto& c : cases) {
        const auto out = NumberPlaceholders(c.sql);
        EXPECT_EQ(out.text, c.numbered);
        EXPECT_EQ(out.parameters, c.parameters) << c.sql;
    }
}

// Gives each test a new database holding one table t, so ids can be reused from test to test. The
// primary key and the check on amount are the rules that the tests break on purpose.
class PostgresqlDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        const std::string url = SharedPostgres::FreshDatabaseUrl(&error);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null conn_.
        ASSERT_FALSE(url.empty()) << error;
        target_ = *ParseDatabaseUrl(url, &error);
        conn_ = OpenConnection(target_, 5000);
        conn_->Execute("CREATE TABLE t (id BIGINT PRIMARY KEY, label TEXT, bytes BYTEA, amount BIGINT CHECK (amount >= 0))");
    }
    // Kept so that a test can open a second connection to the same database.
    DatabaseTarget target_;
    std::unique_ptr<Connection> conn_;
};

// A statement is found by its text's address first; a buffer that holds another text by then (SQL
// put together at run time) gets that text's own statement.
TEST_F(PostgresqlDriver, AnotherTextAtAKnownAddressIsPreparedAsItself)
{
    std::string text = "SELECT 1 AS v";
    const char* const address = text.c_str();
    {
        auto q = conn_->Prepare(address);
        ASSERT_TRUE(q.Step());
        EXPECT_EQ(q.Int("v"), 1);
    }
    text[7] = '2';
    ASSERT_EQ(text.c_str(), address);
    auto q = conn_->Prepare(address);
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(q.Int("v"), 2);
}

TEST_F(PostgresqlDriver, ValuesComeBackAsTheyWentIn)
{
    // Zero bytes at the start and in the middle would cut the value short if it were handled as a
    // C string, and 0xFF is never valid in UTF-8.
    const std::vector<unsigned char> bytes{0, 1, 0xFF, 0, 'x'};
    // Both kinds of quote and a question mark travel as a bound value, so they must not be taken
    // for SQL or for a placeholder.
    const std::string label = "Zéphon \"arena\" ' ?";
    // Parameters are numbered from 1, while the result columns read below are numbered from 0. The
    // id of 9,000,000,000 does not fit in 32 bits.
    conn_->Prepare("INSERT INTO t (id, label, bytes, amount) VALUES (?, ?, ?, ?)")
        .Bind(1, std::int64_t{9'000'000'000})
        .Bind(2, label)
        .BindBlob(3, bytes)
        .Bind(4, std::int64_t{5})
        .Run();
    // A null label beside an empty blob: the two have to stay distinct when read back.
    conn_->Prepare("INSERT INTO t (id, label, bytes, amount) VALUES (?, ?, ?, ?)")
        .Bind(1, std::int64_t{2})
        .BindNull(2)
        .BindBlob(3, {})
        .Bind(4, std::int64_t{0})
        .Run();
    // Ordering by id puts the row inserted second, id 2, first.
    auto q = conn_->Prepare("SELECT id, label, bytes, amount FROM t ORDER BY id");
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(q.Int(0), 2);
    EXPECT_TRUE(q.IsNull(1));
    EXPECT_FALSE(q.IsNull(2));
    EXPECT_TRUE(q.Blob(2).empty());
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(q.Int(0), 9'000'000'000);
    EXPECT_EQ(q.Text(1), label);
    EXPECT_EQ(q.Blob(2), bytes);
    EXPECT_EQ(q.Int(3), 5);
    EXPECT_FALSE(q.Step());
}

TEST_F(PostgresqlDriver, ChangesCountTheRowsAStatementTouched)
{
    for (std::int64_t id : {1, 2, 3})
        conn_->Prepare("INSERT INTO t (id, amount) VALUES (?, 10)").Bind(1, id).Run();
    auto q = conn_->Prepare("UPDATE t SET amount = amount - ? WHERE id <> ?");
    q.Bind(1, std::int64_t{4}).Bind(2, std::int64_t{2}).Run();
    // Ids 1 and 3 match id <> 2, so two of the three rows change.
    EXPECT_EQ(q.Changes(), 2);
}

TEST_F(PostgresqlDriver, BrokenRulesAndCutOffTextAreRefused)
{
    conn_->Prepare("INSERT INTO t (id, amount) VALUES (?, 1)").Bind(1, std::int64_t{1}).Run();
    struct Case {
        const char* sql;
        std::int64_t id;
        std::int64_t amount;
    };
    // The first case takes id 1 again and breaks the primary key; the second has a free id, 7, and
    // breaks the check with -1.
    for (const Case& c : {Case{"INSERT INTO t (id, amount) VALUES (?, ?)", 1, 1},
                          Case{"INSERT INTO t (id, amount) VALUES (?, ?)", 7, -1}}) {
        try {
            conn_->Prepare(c.sql).Bind(1, c.id).Bind(2, c.amount).Run();
            ADD_FAILURE() << "accepted id " << c.id << " amount " << c.amount;
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.constraint()) << e.what();
        }
    }
    // The explicit length keeps all three characters; without it the string would end at the NUL
    // and hold just "a".
    const std::string withNul("a\0b", 3);
    try {
        conn_->Prepare("INSERT INTO t (id, label) VALUES (?, ?)").Bind(1, std::int64_t{8}).Bind(2, withNul).Run();
        ADD_FAILURE() << "a text with a NUL character was stored";
    } catch (const DatabaseError& e) {
        // The same text would be refused again, so the error must not invite another try.
        EXPECT_FALSE(e.retryable());
    }
}

TEST_F(PostgresqlDriver, TwoWritersOfOneRowMakeOneOfThemRetry)
{
    conn_->Execute("INSERT INTO t (id, amount) VALUES (1, 100)");
    // Two transactions can be open at once only on separate connections.
    auto other = OpenConnection(target_, 5000);
    Transaction first(*conn_, Transaction::Kind::Write);
    Transaction second(*other, Transaction::Kind::Write);
    auto read = [](Connection& c) {
        auto q = c.Prepare("SELECT amount FROM t WHERE id = 1");
        EXPECT_TRUE(q.Step());
        return q.Int(0);
    };
    // Both reads come before either write, so a and b are both 100. Had the second transaction
    // first read after the commit, it would see 40 and there would be no conflict.
    const auto a = read(*conn_);
    const auto b = read(*other);
    conn_->Prepare("UPDATE t SET amount = ? WHERE id = 1").Bind(1, a - 60).Run();
    // Committed before the other writer updates the row; otherwise that writer would wait for the
    // row's lock while this single thread could no longer release it.
    first.Commit();
    // The conflict may surface at the update or at the commit, so both are inside the try. Were
    // both accepted, each would store 100 - 60 = 40, and 120 would have been spent out of 100.
    try {
        other->Prepare("UPDATE t SET amount = ? WHERE id = 1").Bind(1, b - 60).Run();
        second.Commit();
        FAIL() << "both writers spent the same 100";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.retryable()) << e.what();
    }
}

// Inside a transaction, statements run for their effect go out without waiting for an answer:
// reads still see them, Changes waits for them, and their failure surfaces by Commit at the
// latest, with nothing of the transaction kept and the connection fit for the next one.
TEST_F(PostgresqlDriver, StatementsThatAnswerLateStillFailTheirTransaction)
{
    // Uses the same connection as the writes: inside a transaction it sees rows not yet committed,
    // afterwards only what was kept.
    auto count = [&] {
        auto q = conn_->Prepare("SELECT COUNT(*) FROM t");
        EXPECT_TRUE(q.Step());
        return q.Int(0);
    };
    {
        Transaction tx(*conn_, Transaction::Kind::Write);
        for (std::int64_t id : {1, 2, 3})
            conn_->Prepare("INSERT INTO t (id, amount) VALUES (?, 10)").Bind(1, id).Run();
        auto update = conn_->Prepare("UPDATE t SET amount = amount + 1 WHERE id >= ?");
        update.Bind(1, std::int64_t{2}).Run();
        EXPECT_EQ(update.Changes(), 2);
        EXPECT_EQ(count(), 3);
        tx.Commit();
    }
    struct Case {
        const char* what;
        const char* sql;
        bool constraint;
    };
    // The table now holds ids 1 to 3 with amounts 10, 11 and 11. Id 1 is therefore taken, and 11 -
    // 100 = -89 breaks the check; the unknown table is an error but not a broken constraint.
    for (const Case& c : {Case{"a second row with a taken id", "INSERT INTO t (id, amount) VALUES (1, 1)", true},
                          Case{"a balance taken below zero", "UPDATE t SET amount = amount - 100 WHERE id = 2", true},
                          Case{"a statement the server cannot prepare", "INSERT INTO no_such_table VALUES (1)", false}}) {
        try {
            // Declared inside the try, so it is destroyed before the handler runs and the count
            // below starts outside the failed transaction.
            Transaction tx(*conn_, Transaction::Kind::Write);
            conn_->Prepare("INSERT INTO t (id, amount) VALUES (?, 10)").Bind(1, std::int64_t{4}).Run();
            conn_->Prepare(c.sql).Run();
            // Sent after the failing statement, whose error may not have been noticed yet. Neither
            // this row nor id 4 before it may remain.
            conn_->Prepare("INSERT INTO t (id, amount) VALUES (?, 10)").Bind(1, std::int64_t{5}).Run();
            tx.Commit();
            ADD_FAILURE() << c.what << " was committed";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.constraint(), c.constraint) << c.what << ": " << e.what();
        }
        EXPECT_EQ(count(), 3) << c.what;
    }
    // A transaction left without a commit keeps nothing either, and the next one goes through.
    {
        Transaction tx(*conn_, Transaction::Kind::Write);
        conn_->Prepare("INSERT INTO t (id, amount) VALUES (?, 10)").Bind(1, std::int64_t{6}).Run();
    }
    EXPECT_EQ(count(), 3);
    Transaction tx(*conn_, Transaction::Kind::Write);
    conn_->Prepare("INSERT INTO t (id, amount) VALUES (?, 10)").Bind(1, std::int64_t{7}).Run();
    tx.Commit();
    // The three rows kept from the start plus id 7.
    EXPECT_EQ(count(), 4);
}

// A serializable read that scans a whole table locks all of it, and every concurrent writer of
// the table then makes one transaction run again (purchases were refused as busy that way). The
// service's reads go by their index even where a table is small enough to scan in one page.
TEST_F(PostgresqlDriver, AReadByKeyLocksPagesOfTheIndexNotTheTable)
{
    // ANALYZE lets the planner know how small the table is, which is when reading it whole looks
    // cheapest.
    conn_->Execute("INSERT INTO t (id, amount) SELECT i, 1 FROM generate_series(1, 20) i; ANALYZE t");
    for (int run = 0; run < 8; ++run) { // past the runs after which a generic plan is kept
        Transaction tx(*conn_, Transaction::Kind::Write);
        auto q = conn_->Prepare("SELECT amount FROM t WHERE id = ?");
        // Ids 1 to 8 all exist among the 20 rows, so every run finds its row.
        q.Bind(1, std::int64_t{run + 1});
        ASSERT_TRUE(q.Step());
        // SIReadLock marks what a serializable transaction has read. The query runs in the same
        // transaction and filters on its own backend; locks on single pages or rows have another
        // locktype and are not counted.
        auto locks = conn_->Prepare("SELECT COUNT(*) FROM pg_locks WHERE pid = pg_backend_pid() AND mode = 'SIReadLock' "
                                    "AND locktype = 'relation' AND relation = 't'::regclass");
        ASSERT_TRUE(locks.Step());
        EXPECT_EQ(locks.Int(0), 0) << "run " << run << " locked the whole table";
        tx.Commit();
    }
}

TEST(PostgresqlPool, ALostServerFailsFastAndThePoolRecoversWhenItIsBack)
{
    std::string error;
    // This test stops its server, so it starts one of its own instead of using the shared one.
    auto server = PostgresServer::Start(&error);
    ASSERT_NE(server, nullptr) << error;
    ASSERT_TRUE(server->CreateDatabase("game", &error)) << error;
    ConnectionPool pool(*ParseDatabaseUrl(server->Url("game"), &error), 3000, 4);
    EXPECT_EQ(pool.usage().max, 4);
    {
        // The block ends the loan before the server stops, so no connection is in use by then.
        auto conn = pool.Acquire();
        conn->Execute("CREATE TABLE t (v BIGINT)");
    }
    ASSERT_TRUE(server->Stop(&error)) << error;

    const auto start = std::chrono::steady_clock::now();
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            auto conn = pool.Acquire();
            conn->Prepare("INSERT INTO t (v) VALUES (?)").Bind(1, std::int64_t{attempt}).Run();
            FAIL() << "a write reached a stopped server";
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.unavailable()) << e.what();
        }
    }
    // The limit covers all three attempts together, so they must average less than a second each.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // The connection that saw the server go was dropped, not kept for the next caller.
    EXPECT_EQ(pool.usage().open, 0);

    ASSERT_TRUE(server->Restart(&error)) << error;
    // The same pool is used again, without being rebuilt, to show that it recovers by itself.
    auto conn = pool.Acquire();
    conn->Prepare("INSERT INTO t (v) VALUES (?)").Bind(1, std::int64_t{42}).Run();
    auto q = conn->Prepare("SELECT COUNT(*) FROM t");
    ASSERT_TRUE(q.Step());
    // Only the row with 42 is there: the attempts made during the outage left nothing, and the
    // table created before it survived the restart.
    EXPECT_EQ(q.Int(0), 1);
}

TEST(PostgresqlPool, ConnectionsIdleThroughARestartAreReplacedBeforeACallUsesThem)
{
    std::string error;
    auto server = PostgresServer::Start(&error);
    ASSERT_NE(server, nullptr) << error;
    ASSERT_TRUE(server->CreateDatabase("game", &error)) << error;
    auto service = Service::Create(testing::SettingsFor(server->Url("game")), &error);
    ASSERT_NE(service, nullptr) << error;
    const std::string ticket = testing::Call(*service, "LoginWithAndroidDeviceID",
                                             {{"AndroidDeviceId", "idle-phone"}, {"CreateAccount", true}})
                                   .body["SessionTicket"];
    // Several connections go idle in the pool at once: bursts of parallel calls until two calls
    // overlapped (on a busy machine one burst may run one call after another).
    for (int burst = 0; burst < 50 && service->DatabasePoolUse().open < 2; ++burst) {
        std::vector<std::thread> callers;
        for (int i = 0; i < 8; ++i)
            callers.emplace_back([&] { EXPECT_TRUE(testing::Call(*service, "GetUserInventory", nlohmann::json::object(), ticket).ok); });
        for (auto& caller : callers) caller.join();
    }
    ASSERT_GE(service->DatabasePoolUse().open, 2);

    ASSERT_TRUE(server->Stop(&error)) << error;
    ASSERT_TRUE(server->Restart(&error)) << error;
    // Neither the probe nor any call meets a connection the restart ended.
    EXPECT_TRUE(service->Ready());
    for (int i = 0; i < 6; ++i) {
        const auto reply = testing::Call(*service, "GetUserInventory", nlohmann::json::object(), ticket);
        EXPECT_TRUE(reply.ok) << i << ": " << reply.body.dump();
    }
}

// Stops (or lets go on) every process of the server: the postmaster and its children.
void SignalServer(const PostgresServer& server, int signal)
{
    std::ifstream pidFile(server.folder() / "data" / "postmaster.pid");
    pid_t postmaster = 0;
    pidFile >> postmaster;
    ASSERT_GT(postmaster, 0);
    ::kill(postmaster, signal);
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (name) state ppid ...
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == postmaster) ::kill(std::stoi(entry.path().filename().string()), signal);
    }
}

TEST(PostgresqlPool, AFrozenServerIsAnsweredUnavailableWithinTheStatementDeadline)
{
    std::string error;
    auto server = PostgresServer::Start(&error);
    ASSERT_NE(server, nullptr) << error;
    ASSERT_TRUE(server->CreateDatabase("game", &error)) << error;
    auto settings = testing::SettingsFor(server->Url("game"));
    settings.statementTimeoutMs = 500;
    settings.busyTimeoutMs = 2000;
    auto service = Service::Create(settings, &error);
    ASSERT_NE(service, nullptr) << error;
    const std::string ticket = testing::Call(*service, "LoginWithAndroidDeviceID",
                                             {{"AndroidDeviceId", "frozen-phone"}, {"CreateAccount", true}})
                                   .body["SessionTicket"];
    ASSERT_FALSE(ticket.empty());

    SignalServer(*server, SIGSTOP);
    const auto start = std::chrono::steady_clock::now();
    const auto reply = testing::Call(*service, "GetUserInventory", nlohmann::json::object(), ticket);
    const auto call = std::chrono::steady_clock::now() - start;
    const bool ready = service->Ready();
    const auto probe = std::chrono::steady_clock::now() - start - call;
    SignalServer(*server, SIGCONT);

    EXPECT_EQ(reply.code(), "ServiceUnavailable") << reply.body.dump();
    // The statement's half second and the answer's margin, not for ever.
    EXPECT_LT(call, std::chrono::seconds(5));
    EXPECT_FALSE(ready);
    EXPECT_LT(probe, std::chrono::seconds(5));
    // Let go, the server answers again on a fresh connection.
    EXPECT_TRUE(testing::Call(*service, "GetUserInventory", nlohmann::json::object(), ticket).ok);
}

// The server commits a purchase and is shut down before the client has read the end of the
// pipeline (its farewell comes in its place): the purchase went through, so the caller must hear
// "try again" (which its idempotency key makes safe), never a failure it would not repeat.
TEST(PostgresqlPool, ACommitWhoseAnswerIsLostIsAnsweredUnavailableAndItsRepeatChargesOnce)
{
    std::string error;
    auto* server = SharedPostgres::Server(&error);
    ASSERT_NE(server, nullptr) << error;
    const std::string direct = SharedPostgres::FreshDatabaseUrl(&error);
    ASSERT_FALSE(direct.empty()) << error;
    auto proxy = testsupport::CommitCuttingProxy::Start(server->port(), &error);
    ASSERT_NE(proxy, nullptr) << error;
    const std::string serverPort = ":" + std::to_string(server->port()) + "/";
    std::string relayed = direct;
    relayed.replace(relayed.find(serverPort), serverPort.size(), ":" + std::to_string(proxy->port()) + "/");
    auto service = Service::Create(testing::SettingsFor(relayed), &error);
    ASSERT_NE(service, nullptr) << error;
    const std::string ticket = testing::Call(*service, "LoginWithAndroidDeviceID",
                                             {{"AndroidDeviceId", "cut-off-phone"}, {"CreateAccount", true}})
                                   .body["SessionTicket"];
    ASSERT_FALSE(ticket.empty());
    // 100 of the 500 gems a new account has, for 3,000 coins beside its 1,000.
    const nlohmann::json purchase = {{"ItemId", "COIN_PACK_GEMS"}, {"VirtualCurrency", "GM"}, {"Price", 100},
                                     {"CatalogVersion", "Items"}, {"IdempotencyKey", "cut-after-commit"}};

    proxy->CutAfterNextCommit();
    const auto cut = testing::Call(*service, "PurchaseItem", purchase, ticket);
    ASSERT_EQ(proxy->cuts(), 1);
    EXPECT_EQ(cut.code(), "ServiceUnavailable") << cut.body.dump();

    const auto repeat = testing::Call(*service, "PurchaseItem", purchase, ticket);
    ASSERT_TRUE(repeat.ok) << repeat.body.dump();
    const auto inventory = testing::Call(*service, "GetUserInventory", nlohmann::json::object(), ticket);
    ASSERT_TRUE(inventory.ok) << inventory.body.dump();
    // Charged once: the repeat answered the committed purchase instead of buying again.
    EXPECT_EQ(inventory.body["VirtualCurrency"]["GM"], 400) << inventory.body.dump();
    EXPECT_EQ(inventory.body["VirtualCurrency"]["CN"], 4000) << inventory.body.dump();
}

} // namespace
} // namespace backend::db
