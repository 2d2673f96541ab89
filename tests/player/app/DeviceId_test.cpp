/*
 * Checks that a device id is made once and then read back from its folder, that unusable stored
 * text gives way to a new lasting id, and that a failed write still yields a valid one.
 */
#include "player/app/DeviceId.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace player {
namespace {

std::filesystem::path FreshDir(const char* name)
{
    const auto dir = std::filesystem::temp_directory_path() / name;
    // Clears what an earlier run left; the folder itself stays missing.
    std::filesystem::remove_all(dir);
    return dir;
}

TEST(DeviceId, IsGeneratedOnceThenKeptAcrossStarts)
{
    const auto dir = FreshDir("zephon_device_id_kept");
    const std::string first = LoadOrCreateDeviceId(dir);
    EXPECT_TRUE(IsValidDeviceId(first));
    EXPECT_EQ(LoadOrCreateDeviceId(dir), first);
    // Generated ids differ, so the match above must come from storage.
    EXPECT_NE(GenerateDeviceId(), first);
}

TEST(DeviceId, ABrokenFileIsReplacedByANewValidId)
{
    const auto dir = FreshDir("zephon_device_id_broken");
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "device-id") << "'; DROP TABLE players; --\n";
    const std::string id = LoadOrCreateDeviceId(dir);
    EXPECT_TRUE(IsValidDeviceId(id));
    EXPECT_EQ(LoadOrCreateDeviceId(dir), id);
}

TEST(DeviceId, AnUnwritableFolderStillGivesAnIdAndSaysWhy)
{
    std::string warning;
    // On Linux, /proc refuses new folders even to root.
    const std::string id = LoadOrCreateDeviceId("/proc/zephon-no-such-place", &warning);
    EXPECT_TRUE(IsValidDeviceId(id));
    EXPECT_FALSE(warning.empty());
}

} // namespace
} // namespace player
