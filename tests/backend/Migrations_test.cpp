// Schema steps: applied once each, in order, recorded, and rolled back whole when one fails.
#include "storage/Migrations.h"

#include <thread>

#include <gtest/gtest.h>

#include "SharedPostgres.h"

namespace backend::db {
namespace {

std::int64_t Count(Connection& conn, const char* sql)
{
    auto q = conn.Prepare(sql);
    EXPECT_TRUE(q.Step());
    return q.Int(0);
}

TEST(Migrations, VersionsAreUniqueAscendingAndCarryBothDialects)
{
    int previous = 0;
    for (const auto& m : Migrations()) {
        EXPECT_GT(m.version, previous);
        EXPECT_NE(m.sqlite, nullptr);
        EXPECT_NE(m.postgresql, nullptr);
        previous = m.version;
    }
    EXPECT_GE(previous, 1);
}

TEST(Migrations, EachStepIsAppliedOnceAndRecorded)
{
    auto conn = OpenConnection(DatabaseTarget{Engine::Sqlite, ":memory:"}, 1000);
    const int latest = Migrations().back().version;
    EXPECT_EQ(ApplyMigrations(*conn), latest);
    EXPECT_EQ(Count(*conn, "SELECT COUNT(*) FROM schema_migrations"), static_cast<std::int64_t>(Migrations().size()));
    EXPECT_EQ(Count(*conn, "SELECT COUNT(*) FROM accounts"), 0);
    // A second start finds nothing to do.
    EXPECT_EQ(ApplyMigrations(*conn), latest);
    EXPECT_EQ(Count(*conn, "SELECT COUNT(*) FROM schema_migrations"), static_cast<std::int64_t>(Migrations().size()));
}

TEST(Migrations, ALaterStepRunsOnAnExistingDatabaseAndKeepsItsRows)
{
    auto conn = OpenConnection(DatabaseTarget{Engine::Sqlite, ":memory:"}, 1000);
    const Migration first[] = {{1, "CREATE TABLE t (v BIGINT)", "CREATE TABLE t (v BIGINT)"}};
    EXPECT_EQ(ApplyMigrations(*conn, first), 1);
    conn->Execute("INSERT INTO t (v) VALUES (5)");
    const Migration both[] = {first[0], {2, "ALTER TABLE t ADD COLUMN w BIGINT NOT NULL DEFAULT 9",
                                         "ALTER TABLE t ADD COLUMN w BIGINT NOT NULL DEFAULT 9"}};
    EXPECT_EQ(ApplyMigrations(*conn, both), 2);
    EXPECT_EQ(Count(*conn, "SELECT v + w FROM t"), 14);
}

TEST(Migrations, AFailingStepLeavesTheSchemaAsItWas)
{
    auto conn = OpenConnection(DatabaseTarget{Engine::Sqlite, ":memory:"}, 1000);
    const Migration steps[] = {{1, "CREATE TABLE t (v BIGINT)", "CREATE TABLE t (v BIGINT)"},
                               {2, "CREATE TABLE broken (", "CREATE TABLE broken ("}};
    EXPECT_THROW(ApplyMigrations(*conn, steps), DatabaseError);
    EXPECT_EQ(ApplyMigrations(*conn, std::span(steps, 1)), 1);
    EXPECT_EQ(Count(*conn, "SELECT COUNT(*) FROM t"), 0);
}

TEST(Migrations, ServersStartingTogetherOnANewPostgresqlDatabaseEachFindItsSchema)
{
    std::string error;
    for (int round = 0; round < 3; ++round) {
        const std::string url = testsupport::SharedPostgres::FreshDatabaseUrl(&error);
        ASSERT_FALSE(url.empty()) << error;
        const auto target = ParseDatabaseUrl(url, &error);
        ASSERT_TRUE(target) << error;
        int versions[3] = {};
        std::string failures[3];
        std::vector<std::thread> servers;
        for (int i = 0; i < 3; ++i)
            servers.emplace_back([&, i] {
                try {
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

} // namespace
} // namespace backend::db
