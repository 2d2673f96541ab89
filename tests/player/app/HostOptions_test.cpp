/*
 * Checks how a command line becomes options, and how options become the settings the engine is
 * given. Each test hands ParseHostOptions a list whose first entry is the program's name, then
 * looks at exitCode: when it is filled the start is over, and when it is empty the options can be
 * read. Two tests go on to MakeHostSettings, which turns the options into settings looked up by
 * key. The last two write a script to a temporary folder and pass it with --script, because an
 * options line in a script brings arguments of its own.
 */
#include "player/app/HostOptions.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "player/app/HostSetup.h"
#include "tests/support/TempDirectory.h"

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
    // Only a path is built here; the test doesn't create the folder itself.
    const auto dir = std::filesystem::temp_directory_path() / "zephon_host_options";
    const ParsedOptions p = ParseHostOptions(std::vector<std::string>{
        "zephon", "--platform", "ios", "--device-id", "device-1234", "--data-dir", dir.string(), "--title-id", "T9",
        "--seed", "42", "--prototype", "--offscreen"});
    ASSERT_FALSE(p.exitCode);
    std::vector<std::string> warnings;
    const engine::HostSettings s = MakeHostSettings(p.options, warnings);
    EXPECT_EQ(s.platform, engine::RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(s.deviceUniqueIdentifier, "device-1234");
    EXPECT_EQ(s.Get(kTitleIdSetting), "T9");
    // The seed is a number in the options and text in the settings, so 42 comes back as "42".
    EXPECT_EQ(s.Get(kSeedSetting), "42");
    EXPECT_EQ(s.Get(kDataDirSetting), dir.string());
    // The backend's database lives in the data folder.
    EXPECT_EQ(std::filesystem::path(s.Get(kDatabaseSetting)).parent_path(), dir);
    EXPECT_EQ(p.options.profile, "prototype");
    EXPECT_TRUE(p.options.offscreen);
}

TEST(HostOptions, AnOnlineBackendIsGivenByItsUrl)
{
    const ParsedOptions p = ParseHostOptions(std::vector<std::string>{"zephon", "--backend", "https://play.example.test:8443"});
    ASSERT_FALSE(p.exitCode);
    std::vector<std::string> warnings;
    const engine::HostSettings s = MakeHostSettings(p.options, warnings);
    EXPECT_EQ(s.Get(kBackendSetting), "https://play.example.test:8443");
}

TEST(HostOptions, BadValuesStopWithAnErrorCode)
{
    // These use the one-word --name=value form, while the other tests put the value in the next
    // argument. A width of 5 is a proper number and still refused, so the size has a lower limit.
    for (const char* bad : {"--platform=windows", "--backend=cloud", "--backend=ftp://host", "--profile=demo", "--width=5",
                            "--no-such-flag"}) {
        const ParsedOptions p = ParseHostOptions(std::vector<std::string>{"zephon", bad});
        ASSERT_TRUE(p.exitCode) << bad;
        // A filled exitCode of 0 would tell the calling shell that all went well, so being filled
        // is not enough.
        EXPECT_NE(*p.exitCode, 0) << bad;
    }
}

// A script says how it must be started, so the one command plays every script as it stands.
TEST(HostOptions, AScriptsOptionsLineStartsItAsItNeedsAndTheCommandLineWins)
{
    testsupport::TempDirectory dir("zephon-script-options");
    const std::string script = (dir.path() / "arena.zs").string();
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // parser opens the file.
    std::ofstream(script) << "# The arena, won.\n# options: --prototype --seed 7\nwait 1\n# options: --seed 9\n";

    const ParsedOptions asWritten = ParseHostOptions(std::vector<std::string>{"zephon", "--script", script});
    ASSERT_FALSE(asWritten.exitCode);
    EXPECT_EQ(asWritten.options.profile, "prototype");
    EXPECT_EQ(asWritten.options.seed, 7u); // the line after the first step is a comment only
    EXPECT_EQ(asWritten.options.script, script);

    // --seed stands before --script here, so the command line wins by rank and not by coming last.
    // The profile, which it doesn't mention, still comes from the script.
    const ParsedOptions overridden = ParseHostOptions(std::vector<std::string>{"zephon", "--seed", "3", "--script", script});
    ASSERT_FALSE(overridden.exitCode);
    EXPECT_EQ(overridden.options.seed, 3u);
    EXPECT_EQ(overridden.options.profile, "prototype");

    // A backend on this machine only: servers that can't be reached, say.
    std::ofstream(script) << "# options: --backend http://127.0.0.1:9\nwait 1\n";
    const ParsedOptions local = ParseHostOptions(std::vector<std::string>{"zephon", "--script", script});
    ASSERT_FALSE(local.exitCode);
    EXPECT_EQ(local.options.backend, "http://127.0.0.1:9");
}

TEST(HostOptions, AScriptsOptionsLineMayNotChooseWhereTheGameReadsOrWrites)
{
    testsupport::TempDirectory dir("zephon-script-options-refused");
    // In turn: a refused flag, a refused flag behind an allowed one, a word that belongs to no
    // flag, and two backends on other machines, one in each way of writing the value.
    for (const char* line : {"# options: --data-dir /tmp/elsewhere", "# options: --seed 1 --screenshot-dir /", "# options: stray",
                             "# options: --backend https://play.example.test", "# options: --backend=http://10.0.0.1:80"}) {
        const std::string script = (dir.path() / "s.zs").string();
        std::ofstream(script) << line << "\nwait 1\n";
        const ParsedOptions p = ParseHostOptions(std::vector<std::string>{"zephon", "--script", script});
        ASSERT_TRUE(p.exitCode) << line;
        EXPECT_NE(*p.exitCode, 0) << line;
    }
}

} // namespace
} // namespace player
