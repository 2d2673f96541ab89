// Schema steps: applied once each, in order, recorded, and rolled back whole when one fails.
#include "storage/Migrations.h"

#include <algorithm>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "SharedPostgres.h"

namespace backend::db {
namespace {

// Takes a query that yields one integer in its first row, such as a COUNT, a SUM or MAX(id), and
// returns that column.
std::int64_t Count(Connection& conn, const char* sql)
{
    auto q = conn.Prepare(sql);
    EXPECT_TRUE(q.Step());
    return q.Int(0);
}

TEST(Migrations, VersionsAreUniqueAscendingAndCarryBothDialects)
{
    // Versions must start at 1 or above, and the strict comparison below catches a repeated number
    // as well as one out of order.
    int previous = 0;
    for (const auto& m : Migrations()) {
        EXPECT_GT(m.version, previous);
        // A step written once has each engine's words filled in, none left in braces.
        EXPECT_FALSE(m.sqlite.empty());
        EXPECT_FALSE(m.postgresql.empty());
        EXPECT_EQ(m.sqlite.find('{'), std::string::npos) << m.version;
        EXPECT_EQ(m.postgresql.find('{'), std::string::npos) << m.version;
        previous = m.version;
    }
    // With an empty list the loop checks nothing and previous stays 0, so this is what makes an
    // empty list fail.
    EXPECT_GE(previous, 1);
}

TEST(Migrations, EachStepIsAppliedOnceAndRecorded)
{
    // An in-memory SQLite database lives only as long as its connection, so both runs below must
    // share this one.
    auto conn = OpenConnection(DatabaseTarget{Engine::Sqlite, ":memory:"}, 1000);
    const int latest = Migrations().back().version;
    EXPECT_EQ(ApplyMigrations(*conn), latest);
    // The rows are compared with the number of steps, not with the latest version, so a gap in the
    // version numbers would do no harm.
    EXPECT_EQ(Count(*conn, "SELECT COUNT(*) FROM schema_migrations"), static_cast<std::int64_t>(Migrations().size()));
    EXPECT_EQ(Count(*conn, "SELECT COUNT(*) FROM accounts"), 0);
    // A second start finds nothing to do.
    EXPECT_EQ(ApplyMigrations(*conn), latest);
    // A step recorded a second time would raise this count even if the returned version stayed the
    // same.
    EXPECT_EQ(Count(*conn, "SELECT COUNT(*) FROM schema_migrations"), static_cast<std::int64_t>(Migrations().size()));
}

TEST(Migrations, ALaterStepRunsOnAnExistingDatabaseAndKeepsItsRows)
{
    auto conn = OpenConnection(DatabaseTarget{Engine::Sqlite, ":memory:"}, 1000);
    // A made-up list keeps the test apart from the real schema. The statement is plain enough for
    // either engine, so both dialects carry the same text.
    const Migration first[] = {{1, "CREATE TABLE t (v BIGINT)", "CREATE TABLE t (v BIGINT)"}};
    EXPECT_EQ(ApplyMigrations(*conn, first), 1);
    conn->Execute("INSERT INTO t (v) VALUES (5)");
    // The longer list starts with the step already applied. If that step ran again, CREATE TABLE t
    // would fail because t exists.
    const Migration both[] = {first[0], {2, "ALTER TABLE t ADD COLUMN w BIGINT NOT NULL DEFAULT 9",
                                         "ALTER TABLE t ADD COLUMN w BIGINT NOT NULL DEFAULT 9"}};
    EXPECT_EQ(ApplyMigrations(*conn, both), 2);
    // The old row kept v = 5 and the new column's default gave it w = 9, so the sum is 14. A table
    // made anew would have no row to add up.
    EXPECT_EQ(Count(*conn, "SELECT v + w FROM t"), 14);
}

TEST(Migrations, AFailingStepLeavesTheSchemaAsItWas)
{
    auto conn = OpenConnection(DatabaseTarget{Engine::Sqlite, ":memory:"}, 1000);
    // The second step is cut off after its opening bracket, so the engine refuses it as a syntax
    // error after step 1 has had its turn.
    const Migration steps[] = {{1, "CREATE TABLE t (v BIGINT)", "CREATE TABLE t (v BIGINT)"},
                               {2, "CREATE TABLE broken (", "CREATE TABLE broken ("}};
    EXPECT_THROW(ApplyMigrations(*conn, steps), DatabaseError);
    // Passes whether step 1 outlived the failed call or was rolled back with it and runs now. What
    // it rules out is a half state, with t present but step 1 unrecorded, because CREATE TABLE t
    // would then fail.
    EXPECT_EQ(ApplyMigrations(*conn, std::span(steps, 1)), 1);
    EXPECT_EQ(Count(*conn, "SELECT COUNT(*) FROM t"), 0);
}

TEST(Migrations, ServersStartingTogetherOnANewPostgresqlDatabaseEachFindItsSchema)
{
    std::string error;
    // Only the first start on an empty database can race to build the schema, so each round takes
    // a fresh one.
    for (int round = 0; round < 3; ++round) {
        const std::string url = testsupport::SharedPostgres::FreshDatabaseUrl(&error);
        ASSERT_FALSE(url.empty()) << error;
        const auto target = ParseDatabaseUrl(url, &error);
        ASSERT_TRUE(target) << error;
        // Each thread writes only the slot of its own index, and the slots are read after the
        // joins, so they need no lock.
        int versions[3] = {};
        std::string failures[3];
        std::vector<std::thread> servers;
        for (int i = 0; i < 3; ++i)
            servers.emplace_back([&, i] {
                // An exception that leaves a thread's function ends the whole process, so its text
                // is kept and compared with "" on the main thread.
                try {
                    // Each thread opens its own connection, as a separate server would, so the
                    // database alone has to keep them in order.
                    auto conn = OpenConnection(*target, 5000);
                    versions[i] = ApplyMigrations(*conn);
                } catch (const std::exception& e) {
                    failures[i] = e.what();
                }
            });
        for (auto& t : servers) t.join();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(failures[i], "") << "round " << round;
            EXPECT_EQ(versions[i], Migrations().back().version) << "round " << round;
        }
    }
}

// Receipts granted before purchases were kept through their life become consumed purchases, and
// the ledger rows of their grants name them, on both engines.
// On a new database of each engine, the steps before `version`, then what the test does there.
void FromStepOnBothEngines(int version, const std::function<void(Connection&)>& test)
{
    std::string error;
    const std::string postgresql = testsupport::SharedPostgres::FreshDatabaseUrl(&error);
    ASSERT_FALSE(postgresql.empty()) << error;
    const auto pgTarget = ParseDatabaseUrl(postgresql, &error);
    ASSERT_TRUE(pgTarget) << error;
    for (const DatabaseTarget& target : {DatabaseTarget{Engine::Sqlite, ":memory:"}, *pgTarget}) {
        SCOPED_TRACE(target.engine == Engine::Sqlite ? "SQLite" : "PostgreSQL");
        auto conn = OpenConnection(target, 5000);
        const auto all = Migrations();
        // The step is looked up by its version, not used as an index, so the right one is found
        // even if the numbers have gaps.
        const auto before = std::find_if(all.begin(), all.end(), [&](const Migration& m) { return m.version == version; });
        ASSERT_NE(before, all.end());
        // The range stops just before the found step: for version 5 the steps below 5 run. The
        // test then inserts rows in the old shape and calls ApplyMigrations itself to run the rest
        // over them.
        ApplyMigrations(*conn, std::span(all.begin(), before));
        test(*conn);
    }
}

TEST(Migrations, GrantedReceiptsBecomeConsumedPurchasesTheirLedgerRowsName)
{
    FromStepOnBothEngines(5, [](Connection& c) {
        Connection* conn = &c;
        conn->Execute("INSERT INTO accounts (id, entity_id, created_at) VALUES (7, 'E7', 1)");
        conn->Execute("INSERT INTO store_receipts (store, transaction_id, account_id, product_id, granted_at) "
                      "VALUES ('google_play', 'GPA.1', 7, 'COIN_PACK_S', 100), ('google_play', 'GPA.10', 7, 'GEM_PACK_S', 200)");
        // A store row's reference starts with the store and transaction id, as in
        // "google_play:GPA.1 COIN_PACK_S/ab". The third row is a virtual purchase, taking 100 gems
        // to 50, and belongs to no store purchase.
        conn->Execute("INSERT INTO ledger (account_id, kind, code, amount, balance_after, reason, reference, at) VALUES "
                      "(7, 'currency', 'CN', 1000, 1000, 'store_purchase', 'google_play:GPA.1 COIN_PACK_S/ab', 100), "
                      "(7, 'currency', 'GM', 100, 100, 'store_purchase', 'google_play:GPA.10 GEM_PACK_S/cd', 200), "
                      "(7, 'currency', 'GM', -50, 50, 'virtual_purchase', 'GROMMEK/ef', 300)");
        ApplyMigrations(*conn);
        EXPECT_EQ(Count(*conn, "SELECT COUNT(*) FROM store_purchases WHERE account_id = 7 AND state = 'consumed'"), 2);
        EXPECT_EQ(Count(*conn, "SELECT COUNT(*) FROM store_purchase_changes"), 2);
        // GPA.1 is a prefix of GPA.10: each row names its own purchase.
        EXPECT_EQ(Count(*conn, "SELECT COUNT(*) FROM ledger l JOIN store_purchases p ON p.id = l.store_purchase_id "
                               "WHERE (p.transaction_id = 'GPA.1' AND l.code = 'CN') OR (p.transaction_id = 'GPA.10' AND l.code = 'GM')"),
                  2);
        // Only the GROMMEK row may stay without a store purchase.
        EXPECT_EQ(Count(*conn, "SELECT COUNT(*) FROM ledger WHERE store_purchase_id IS NULL"), 1);
        // The old rows are linked where they stand: none is added, dropped or doubled.
        EXPECT_EQ(Count(*conn, "SELECT COUNT(*) FROM ledger"), 3);
    });
}

TEST(Migrations, RatingsBeforeSeasonsStayOnTheAllTimeBoardWithTheirCountsAndHistory)
{
    FromStepOnBothEngines(14, [](Connection& c) {
        Connection* conn = &c;
        conn->Execute("INSERT INTO accounts (id, entity_id, created_at, title_id) VALUES (7, 'E7', 1, 'ZA01'), (8, 'E8', 1, 'ZA01')");
        conn->Execute("INSERT INTO ratings (account_id, title_id, rating, deviation, volatility, matches, updated_at) VALUES "
                      "(7, 'ZA01', 1662.31, 290.3, 0.06, 1, 5), (8, 'ZA01', 1337.69, 290.3, 0.06, 1, 5)");
        conn->Execute("INSERT INTO rating_history (account_id, match_id, rating_before, deviation_before, volatility_before, "
                      "rating_after, deviation_after, volatility_after, at) VALUES "
                      "(7, 'm', 1500, 350, 0.06, 1662.31, 290.3, 0.06, 5), (8, 'm', 1500, 350, 0.06, 1337.69, 290.3, 0.06, 5)");
        ApplyMigrations(*conn);
        // A bucket is the rating with its fraction cut off: 1662.31 falls in 1662 and 1337.69 in
        // 1337. Rounding would put the second in 1338, and only one row would match.
        EXPECT_EQ(Count(*conn, "SELECT COUNT(*) FROM rating_counts WHERE season = 0 AND players = 1 AND bucket IN (1662, 1337)"), 2);
        EXPECT_EQ(Count(*conn, "SELECT COUNT(*) FROM rating_history WHERE season = 0 AND kind = 'match' AND match_id = 'm'"), 2);
        // A void of the same match is a row of its own; a second rating of it is not.
        conn->Execute("INSERT INTO rating_history (account_id, match_id, season, kind, rating_before, deviation_before, "
                      "volatility_before, rating_after, deviation_after, volatility_after, at) "
                      "VALUES (7, 'm', 0, 'void', 1662.31, 290.3, 0.06, 1500, 350, 0.06, 9)");
        // Repeats the account, match, season and kind of a row that came through the migration, so
        // the insert must be refused. The void above differed from that row in its kind and was
        // accepted.
        EXPECT_THROW(conn->Execute("INSERT INTO rating_history (account_id, match_id, season, kind, rating_before, deviation_before, "
                                   "volatility_before, rating_after, deviation_after, volatility_after, at) "
                                   "VALUES (7, 'm', 0, 'match', 1, 1, 1, 1, 1, 1, 9)"),
                     DatabaseError);
        // The two old rows and the void make three, with new ids going on after the old ones. The
        // refused insert leaves no row, so the highest id stays 3.
        EXPECT_EQ(Count(*conn, "SELECT MAX(id) FROM rating_history"), 3);
    });
}

} // namespace
} // namespace backend::db
