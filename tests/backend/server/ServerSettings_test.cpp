// The server's settings: flags over the --config file over ZEPHON_SERVER_* variables, and the
// service's own settings file under all of them.
#include "server/ServerSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "backend/ServiceSettings.h"

namespace server {
namespace {

struct ScopedEnv {
    ScopedEnv(const char* name, const char* value)
        : name_(name)
    {
        setenv(name, value, 1);
    }
    ~ScopedEnv() { unsetenv(name_); }
    const char* name_;
};

TEST(ServerSettings, FlagsWinOverTheConfigFileWhichWinsOverTheEnvironment)
{
    const auto config = std::filesystem::temp_directory_path() / ("zephon-server-config-" + std::to_string(::getpid()) + ".ini");
    std::ofstream(config) << "port=9001\nbody-limit=1000\nio-threads=3\ndatabase=from-config.sqlite3\n";
    ScopedEnv port("ZEPHON_SERVER_PORT", "9002");
    ScopedEnv threads("ZEPHON_SERVER_IO_THREADS", "5");
    ScopedEnv workers("ZEPHON_SERVER_WORKER_THREADS", "7");

    const auto parsed = ParseServerSettings({"zephon-backend", "--config", config.string(), "--port", "9003"});
    std::filesystem::remove(config);
    ASSERT_FALSE(parsed.exitCode);
    const ServerSettings& s = parsed.settings;
    EXPECT_EQ(s.port, 9003);       // flag
    EXPECT_EQ(s.ioThreads, 3);     // config file over environment
    EXPECT_EQ(s.workerThreads, 7); // environment
    EXPECT_EQ(s.bodyLimit, 1000u); // config file
    EXPECT_EQ(s.serviceValues.at(std::string(backend::kSettingDatabase)), "from-config.sqlite3");
    // The rest comes from the content's settings file: its title ids and keys.
    EXPECT_EQ(s.titleIds, (std::vector<std::string>{"ZA01", "ZA01S"}));
    EXPECT_TRUE(s.serviceValues.contains(std::string(backend::kSettingGooglePlayKey)));
}

TEST(ServerSettings, RefusesSettingsThatCannotWork)
{
    const std::vector<std::vector<std::string>> bad = {
        {"zephon-backend", "--port", "70000"},
        {"zephon-backend", "--io-threads", "0"},
        {"zephon-backend", "--tls-cert", ZEPHON_CONTENT_DIR "/settings.json"}, // no key with it
        {"zephon-backend", "--no-such-flag"},
    };
    for (const auto& args : bad) {
        const auto parsed = ParseServerSettings(args);
        EXPECT_TRUE(parsed.exitCode && *parsed.exitCode != 0) << args[1];
    }
    const auto help = ParseServerSettings({"zephon-backend", "--help"});
    ASSERT_TRUE(help.exitCode);
    EXPECT_EQ(*help.exitCode, 0);
}

} // namespace
} // namespace server
