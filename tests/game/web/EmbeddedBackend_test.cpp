// The game embeds the backend's core with SQLite only: a PostgreSQL database is refused with a
// clear reason, as the driver is linked by the server's programs alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "backend/Service.h"
#include "backend/ServiceSettings.h"
#include "engine/platform/HostSettings.h"
#include "engine/platform/SettingsFile.h"
#include "tests/support/TempDirectory.h"

// Both databases go through the same steps, settings first and then the service, so the refusal
// comes from the database's address alone.
TEST(EmbeddedBackend, TheGameOpensItsSqliteFileAndHasNoPostgresqlDriver)
{
    const std::filesystem::path content = ZEPHON_CONTENT_DIR;
    engine::HostSettings host;
    std::string error;
    ASSERT_TRUE(engine::LoadSettingsFile(content / "settings.json", host, &error)) << error;
    testsupport::TempDirectory data;
    // Returns null if either step fails, with the reason in the shared error text. Each call
    // overwrites the database setting in the host's values.
    const auto serviceOn = [&](const std::string& databaseUrl) -> std::unique_ptr<backend::Service> {
        host.values["backend.database"] = databaseUrl;
        const backend::SettingLookup lookup = [&host](std::string_view name) -> std::optional<std::string> {
            std::string value = host.Get(name);
            // An empty value is passed on as no setting at all.
            if (value.empty()) return std::nullopt;
            return value;
        };
        // Cleared so that the reason read after a call can't be left over from an earlier one.
        error.clear();
        auto settings = backend::ServiceSettingsFrom(lookup, content, data.path(), &error);
        return settings ? backend::Service::Create(*settings, &error) : nullptr;
    };

    EXPECT_NE(serviceOn((data.path() / "backend.sqlite3").string()), nullptr) << error;
    EXPECT_EQ(serviceOn("postgresql://127.0.0.1:1/zephon"), nullptr);
    // A null service alone would also fit a failed connection; the text pins the refusal to the
    // lacking driver.
    EXPECT_NE(error.find("built without the PostgreSQL driver"), std::string::npos) << error;
}
