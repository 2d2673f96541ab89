#include "player/render/TurnedBackdrop.h"

#include <vector>

#include <gtest/gtest.h>

namespace player {
namespace {

constexpr int kWidth = 540, kHeight = 960;

ScreenLook Looking(float pitch, float yaw, float roll)
{
    // The renderer keeps the inverse of the camera's rotation.
    return {engine::Quaternion::Euler(pitch, yaw, roll).Inverse(), 831.0f, kWidth * 0.5f, kHeight * 0.5f};
}

// How many copies land on each screen pixel.
std::vector<int> Coverage(const std::vector<TileCopy>& copies)
{
    std::vector<int> hits(kWidth * kHeight, 0);
    for (const TileCopy& c : copies)
        for (int y = c.to.y; y < c.to.y + c.to.h; ++y)
            for (int x = c.to.x; x < c.to.x + c.to.w; ++x)
                if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) ++hits[y * kWidth + x];
    return hits;
}

TEST(TurnedBackdrop, AnUnturnedCameraCopiesThePictureInsideItsMarginAtOnce)
{
    const int margin = TurnedBackdrop::MarginFor(kWidth, kHeight);
    std::vector<TileCopy> copies;
    ASSERT_TRUE(TurnedBackdrop::Plan(Looking(20, 0, 0), Looking(20, 0, 0), kWidth, kHeight, margin, copies));
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].from.x, margin);
    EXPECT_EQ(copies[0].from.y, margin);
    EXPECT_EQ(copies[0].to.w, kWidth);
    EXPECT_EQ(copies[0].to.h, kHeight);
}

struct Turn {
    const char* name;
    float pitch, yaw, roll; // degrees from where the picture was painted
    bool laidDown;
};

class TurnedBackdropTurns : public ::testing::TestWithParam<Turn> {};

TEST_P(TurnedBackdropTurns, TilesCoverTheScreenOnceFromInsideThePicture)
{
    const Turn t = GetParam();
    const int margin = TurnedBackdrop::MarginFor(kWidth, kHeight);
    const ScreenLook painted = Looking(20, 0, 0);
    const ScreenLook now = Looking(20 + t.pitch, t.yaw, t.roll);
    std::vector<TileCopy> copies;
    ASSERT_EQ(TurnedBackdrop::Plan(painted, now, kWidth, kHeight, margin, copies), t.laidDown);
    if (!t.laidDown) return;
    for (const int hits : Coverage(copies)) ASSERT_EQ(hits, 1);
    for (const TileCopy& c : copies) {
        EXPECT_EQ(c.from.w, c.to.w);
        EXPECT_EQ(c.from.h, c.to.h);
        EXPECT_GE(c.from.x, 0);
        EXPECT_GE(c.from.y, 0);
        EXPECT_LE(c.from.x + c.from.w, kWidth + 2 * margin);
        EXPECT_LE(c.from.y + c.from.h, kHeight + 2 * margin);
    }
    // A turn to the right brings what lay right of the screen's centre into it: the middle of the
    // screen is copied from right of the picture's middle.
    if (t.yaw > 0 && t.pitch == 0 && t.roll == 0)
        for (const TileCopy& c : copies)
            if (c.to.x <= kWidth / 2 && c.to.x + c.to.w > kWidth / 2 && c.to.y <= kHeight / 2 && c.to.y + c.to.h > kHeight / 2)
                EXPECT_GT(c.from.x - c.to.x, margin);
    // Tiles shifted alike are copied together.
    EXPECT_LT(copies.size(), static_cast<std::size_t>((kWidth / TurnedBackdrop::kTile) * (kHeight / TurnedBackdrop::kTile) / 2));
}

INSTANTIATE_TEST_SUITE_P(Turns, TurnedBackdropTurns,
    ::testing::Values(Turn{"SwayRight", 0, 0.8f, 0, true}, Turn{"SwayDown", 0.5f, 0, 0, true},
        Turn{"SwayBothWaysAtOnce", -0.5f, -0.8f, 0, true}, Turn{"FromOneEndOfTheSwayToTheOther", 1.0f, 1.6f, 0, true},
        Turn{"ALittleRoll", 0, 0, 0.3f, true}, Turn{"FarBeyondTheMargin", 0, 8.0f, 0, false},
        Turn{"TooMuchRollForOneShiftATile", 0, 0, 5.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace player
