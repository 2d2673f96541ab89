/*
 * Follows command lines through the two steps that start the host. ParseHostOptions turns the
 * arguments into options or an exit code, and MakeHostSettings turns those options into the
 * settings the engine reads. The exit code has to be checked first, as the options are used only
 * when it is empty.
 */
#include "player/app/HostOptions.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "player/app/HostSetup.h"

namespace player {
namespace {

TEST(HostOptions, DefaultsOfferSignInOnAndroidWithTheEmbeddedBackend)
{
    const ParsedOptions p = ParseHostOptions(std::vector<std::string>{"zephon"});
    ASSERT_FALSE(p.exitCode);
    EXPECT_EQ(p.options.platform, engine::RuntimePlatform::Android);
    EXPECT_EQ(p.options.backend, "embedded");
    EXPECT_EQ(p.options.profile, "game");
    EXPECT_FALSE(p.options.offscreen);
    EXPECT_EQ(p.options.width, 450);
    EXPECT_EQ(p.options.height, 800);
}

TEST(HostOptions, SettingsReachTheEngine)
{
    const auto dir = std::filesystem::temp_directory_path() / "zephon_host_options";
    // Values follow their flags as separate arguments here, while the bad values below use the
    // "--name=value" form; the parser must take both.
    const ParsedOptions p = ParseHostOptions(std::vector<std::string>{
        "zephon", "--platform", "ios", "--device-id", "device-1234", "--data-dir", dir.string(), "--title-id", "T9",
        "--seed", "42", "--prototype", "--offscreen"});
    ASSERT_FALSE(p.exitCode);
    std::vector<std::string> warnings;
    const engine::HostSettings s = MakeHostSettings(p.options, warnings);
    EXPECT_EQ(s.platform, engine::RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(s.deviceUniqueIdentifier, "device-1234");
    EXPECT_EQ(s.Get(kTitleIdSetting), "T9");
    EXPECT_EQ(s.Get(kSeedSetting), "42");
    EXPECT_EQ(s.Get(kDataDirSetting), dir.string());
    // The backend's database lives in the data folder.
    EXPECT_EQ(std::filesystem::path(s.Get(kDatabaseSetting)).parent_path(), dir);
    // The profile and the offscreen flag are read from the options, not from the engine's
    // settings.
    EXPECT_EQ(p.options.profile, "prototype");
    EXPECT_TRUE(p.options.offscreen);
}

TEST(HostOptions, AnOnlineBackendIsGivenByItsUrl)
{
    const ParsedOptions p = ParseHostOptions(std::vector<std::string>{"zephon", "--backend", "https://play.example.test:8443"});
    ASSERT_FALSE(p.exitCode);
    std::vector<std::string> warnings;
    const engine::HostSettings s = MakeHostSettings(p.options, warnings);
    // The URL must arrive unchanged, port included.
    EXPECT_EQ(s.Get(kBackendSetting), "https://play.example.test:8443");
}

TEST(HostOptions, BadValuesStopWithAnErrorCode)
{
    for (const char* bad : {"--platform=windows", "--backend=cloud", "--backend=ftp://host", "--profile=demo", "--width=5",
                            "--no-such-flag"}) {
        const ParsedOptions p = ParseHostOptions(std::vector<std::string>{"zephon", bad});
        // Stops before the code is dereferenced below when parsing wrongly succeeds.
        ASSERT_TRUE(p.exitCode) << bad;
        EXPECT_NE(*p.exitCode, 0) << bad;
    }
}

} // namespace
} // namespace player
