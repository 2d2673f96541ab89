// Settings: where relative paths resolve, what is required, and the environment's precedence.
#include "backend/ServiceSettings.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace backend {
namespace {

std::map<std::string, std::string, std::less<>> ShippedValues()
{
    std::string error;
    auto values = ReadSettingsFile(std::string(ZEPHON_CONTENT_DIR) + "/settings.json", &error);
    // A function that returns a value cannot use ASSERT, so a failed read is reported here and an
    // empty map is returned instead of dereferencing an empty result.
    EXPECT_TRUE(values) << error;
    return values ? *values : std::map<std::string, std::string, std::less<>>{};
}

TEST(ServiceSettings, TheShippedSettingsResolveAgainstContentAndDataDirectories)
{
    std::string error;
    // The environment is consulted ahead of the file here as well, so a backend variable set in
    // the shell that runs the tests changes the result.
    auto s = ServiceSettingsFrom(EnvironmentOverLookup(ShippedValues()), "/content", "/data", &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->databaseUrl, "/data/zephon-backend.sqlite3");
    EXPECT_EQ(s->titleFile, "/content/title/catalog.json");
    EXPECT_EQ(s->googlePlayPublicKeyFile, "/content/keys/sandbox-store-public.pem");
    EXPECT_EQ(s->appStorePublicKeyFile, "/content/keys/sandbox-store-public.pem");
    EXPECT_EQ(s->packageName, "com.zephonarena.game");
    EXPECT_EQ(s->busyTimeoutMs, kDefaultBusyTimeoutMs);
    EXPECT_EQ(s->sessionLifetimeSeconds, 24 * 60 * 60);
    EXPECT_EQ(s->sessionsPerAccount, kDefaultSessionsPerAccount);
}

TEST(ServiceSettings, TheEnvironmentTakesPrecedence)
{
    ::setenv("ZEPHON_BACKEND_DATABASE", "/elsewhere/db.sqlite3", 1);
    std::string error;
    auto s = ServiceSettingsFrom(EnvironmentOverLookup(ShippedValues()), "/content", "/data", &error);
    ::unsetenv("ZEPHON_BACKEND_DATABASE");
    // Checked after the variable is removed: a failing ASSERT leaves the test at once, and the
    // variable would otherwise stay set for later tests in this process.
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->databaseUrl, "/elsewhere/db.sqlite3");
}

TEST(ServiceSettings, OnlyAnSQLiteFileResolvesAgainstTheDataDirectory)
{
    // A plain file name and one with the sqlite: prefix both end up under the data directory, the
    // prefix being dropped. The in-memory name and a PostgreSQL URL pass through unchanged.
    struct Case {
        const char* value;
        const char* url;
    };
    const Case cases[] = {
        {"zephon.sqlite3", "/data/zephon.sqlite3"},
        {"sqlite:saves/zephon.sqlite3", "/data/saves/zephon.sqlite3"},
        {":memory:", ":memory:"},
        {"postgresql://zephon@db1,db2/zephon?target_session_attrs=read-write",
         "postgresql://zephon@db1,db2/zephon?target_session_attrs=read-write"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so no change carries over to the next.
        auto values = ShippedValues();
        values["backend.database"] = c.value;
        std::string error;
        auto s = ServiceSettingsFrom(EnvironmentOverLookup(values), "/content", "/data", &error);
        ASSERT_TRUE(s) << c.value << ": " << error;
        EXPECT_EQ(s->databaseUrl, c.url);
    }
}

TEST(ServiceSettings, MissingOrMalformedSettingsAreNamed)
{
    struct Case {
        const char* name;
        const char* value; // null: removed
    };
    // Covers a missing setting, an empty one, an unsupported database scheme, text where a number
    // belongs, and numbers out of range. A session lifetime of 0 is refused, not read as
    // unlimited.
    const Case cases[] = {
        {"backend.database", nullptr},
        {"backend.database", "mysql://db/zephon"},
        {"backend.package_name", ""},
        {"backend.google_play.public_key_file", nullptr},
        {"backend.busy_timeout_ms", "soon"},
        {"backend.max_connections", "-3"},
        {"backend.session_lifetime_seconds", "0"},
        {"backend.sessions_per_account", "five"},
        {"backend.recovery.attempts", "-1"},
    };
    for (const auto& c : cases) {
        auto values = ShippedValues();
        if (c.value) values[c.name] = c.value;
        else values.erase(c.name);
        std::string error;
        EXPECT_FALSE(ServiceSettingsFrom(EnvironmentOverLookup(values), "/content", "/data", &error)) << c.name;
        // The message has to contain the setting's key, so that whoever starts the service knows
        // which entry to correct.
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
    }
}

} // namespace
} // namespace backend
