// Database URLs, the connection pool's limits, and reading rows by column name on both engines.
#include "Database.h"

#include <chrono>
#include <stdexcept>

#include <gtest/gtest.h>

#include "SharedPostgres.h"

namespace backend::db {
namespace {

TEST(DatabaseUrl, SchemesSelectTheEngine)
{
    struct Case {
        const char* url;
        Engine engine;
        const char* location;
    };
    const Case cases[] = {
        {"zephon.sqlite3", Engine::Sqlite, "zephon.sqlite3"},
        {"/var/lib/zephon/db.sqlite3", Engine::Sqlite, "/var/lib/zephon/db.sqlite3"},
        {":memory:", Engine::Sqlite, ":memory:"},
        {"sqlite:data/db.sqlite3", Engine::Sqlite, "data/db.sqlite3"},
        {"sqlite:///abs/db.sqlite3", Engine::Sqlite, "/abs/db.sqlite3"},
        {"sqlite::memory:", Engine::Sqlite, ":memory:"},
        {"postgresql://zephon@db1:5432,db2:5432/zephon?target_session_attrs=read-write", Engine::Postgresql,
         "postgresql://zephon@db1:5432,db2:5432/zephon?target_session_attrs=read-write"},
        {"postgres://localhost/zephon", Engine::Postgresql, "postgres://localhost/zephon"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto target = ParseDatabaseUrl(c.url, &error);
        // Must be an ASSERT, because the next lines dereference the target.
        ASSERT_TRUE(target) << c.url << ": " << error;
        EXPECT_EQ(target->engine, c.engine) << c.url;
        EXPECT_EQ(target->location, c.location) << c.url;
    }
}

TEST(DatabaseUrl, EmptyOrForeignUrlsAreRefusedWithAReason)
{
    for (const char* url : {"", "sqlite:", "mysql://db/zephon", "http://db/zephon"}) {
        // Fresh for each URL, so a reason left by the one before cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(ParseDatabaseUrl(url, &error)) << url;
        EXPECT_FALSE(error.empty()) << url;
    }
}

TEST(ConnectionPool, AWaitForAFreeConnectionEndsAsUnavailable)
{
    ConnectionPool pool(DatabaseTarget{Engine::Sqlite, ":memory:"}, 50, 4);
    // The lease has to stay alive to the end of the test; if it were returned, the second Acquire
    // would succeed.
    auto held = pool.Acquire();
    EXPECT_EQ(pool.usage().inUse, 1);
    EXPECT_EQ(pool.usage().max, 1); // an in-memory database is one connection
    const auto start = std::chrono::steady_clock::now();
    try {
        auto second = pool.Acquire();
        // FAIL records the failure and returns from the test; it does not throw here, so the catch
        // below cannot swallow it.
        FAIL() << "a second lease of the only connection was handed out";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.unavailable()) << e.what();
    }
    // A loose bound: it shows that the wait ends, without failing on a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(ConnectionPool, AReturnedConnectionIsReusedWithItsData)
{
    // An in-memory SQLite database lives only as long as its connection, so finding the row again
    // proves that the same connection came back.
    ConnectionPool pool(DatabaseTarget{Engine::Sqlite, ":memory:"}, 1000, 1);
    {
        // The inner scope returns the lease; without it the second Acquire would find the only
        // connection taken.
        auto conn = pool.Acquire();
        conn->Execute("CREATE TABLE t (v BIGINT)");
        // Parameters are bound from 1, while the columns read below count from 0.
        conn->Prepare("INSERT INTO t (v) VALUES (?)").Bind(1, std::int64_t{7}).Run();
    }
    auto conn = pool.Acquire();
    auto q = conn->Prepare("SELECT v FROM t");
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(q.Int(0), 7);
    EXPECT_EQ(pool.usage().open, 1);
}

// A column is read by the name the SELECT gives it: its own (a table's prefix left out) or its
// alias. A name the row lacks is the statement's fault and says so, never reading another column.
TEST(Query, ReadsEachColumnByItsNameOnBothEngines)
{
    std::string error;
    const std::string postgresql = testsupport::SharedPostgres::FreshDatabaseUrl(&error);
    ASSERT_FALSE(postgresql.empty()) << error;
    const auto pgTarget = ParseDatabaseUrl(postgresql, &error);
    ASSERT_TRUE(pgTarget) << error;
    // The same statements run on both engines. The PostgreSQL database is a fresh one, so the
    // CREATE TABLE lines meet no leftovers.
    for (const DatabaseTarget& target : {DatabaseTarget{Engine::Sqlite, ":memory:"}, *pgTarget}) {
        SCOPED_TRACE(target.engine == Engine::Sqlite ? "SQLite" : "PostgreSQL");
        auto conn = OpenConnection(target, 5000);
        conn->Execute("CREATE TABLE owners (id BIGINT PRIMARY KEY, name TEXT NOT NULL); "
                      "CREATE TABLE pets (owner_id BIGINT NOT NULL, pet TEXT)");
        conn->Execute("INSERT INTO owners (id, name) VALUES (7, 'Ada'); INSERT INTO pets (owner_id, pet) VALUES (7, NULL)");
        // COUNT(*) counts the row although its pet is NULL; COUNT(p.pet) would give 0. The columns
        // are read below in another order than they are selected, so a mix-up of positions would
        // show.
        auto q = conn->Prepare("SELECT p.pet, o.name, o.id, COUNT(*) AS pets FROM owners o JOIN pets p ON p.owner_id = o.id "
                               "GROUP BY p.pet, o.name, o.id");
        ASSERT_TRUE(q.Step());
        EXPECT_EQ(q.Int("id"), 7);
        EXPECT_EQ(q.Text("name"), "Ada");
        EXPECT_TRUE(q.IsNull("pet"));
        EXPECT_EQ(q.Int("pets"), 1);
        // owner_id is part of the join but not of the SELECT. It equals o.id, 7, so a reader that
        // fell back to another column could return a believable value; only the throw shows that
        // the name was refused.
        EXPECT_THROW(q.Int("owner_id"), std::logic_error);
    }
}

} // namespace
} // namespace backend::db
