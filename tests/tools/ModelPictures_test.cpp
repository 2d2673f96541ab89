/*
 * Draws real character models through ModelPictures and judges the pixels by their properties,
 * without a stored reference picture. Each test builds its own ModelPictures from the content
 * folder and the font, takes square pictures and boils them down with CoverageOf to a pixel count
 * and a mean colour, which the expectations then compare. The fixture keeps SDL_ttf running around
 * each test.
 */
#include "content_gen/ModelPictures.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <string>

namespace {

using contentgen::Framing;
using contentgen::ModelPictures;
using contentgen::PixelCanvas;
using contentgen::Rgba;

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kSide = 48;

struct Coverage {
    int covered = 0;
    Rgba mean{0, 0, 0, 0}; // of the covered pixels
};

// A pixel counts as soon as its alpha is above zero, so a faint edge pixel weighs as much as a
// solid one, in the count and in the mean. A wholly clear picture gives zeros, with no division by
// the empty count.
Coverage CoverageOf(const PixelCanvas& picture)
{
    Coverage c;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const Rgba p = picture.At(x, y);
            if (p.a <= 0.0f) continue;
            ++c.covered;
            c.mean.r += p.r;
            c.mean.g += p.g;
            c.mean.b += p.b;
        }
    if (c.covered > 0) {
        c.mean.r /= static_cast<float>(c.covered);
        c.mean.g /= static_cast<float>(c.covered);
        c.mean.b /= static_cast<float>(c.covered);
    }
    return c;
}

// A fatal failure in SetUp makes GoogleTest skip the test's body, so no picture is attempted
// without the font library.
struct TextFonts : testing::Test {
    void SetUp() override { ASSERT_EQ(TTF_Init(), 0); }
    void TearDown() override { TTF_Quit(); }
};

using ModelPicturesTest = TextFonts;

TEST_F(ModelPicturesTest, EachCharacterIsDrawnFromItsOwnModelOnATransparentGround)
{
    ModelPictures pictures(ZEPHON_CONTENT_DIR, kFont);
    std::string error;
    const auto hero = pictures.Take("ZEPHONAR", Framing::FullFigure, kSide, kSide, &error);
    ASSERT_TRUE(hero) << error;
    const auto monster = pictures.Take("GROMMEK", Framing::FullFigure, kSide, kSide, &error);
    ASSERT_TRUE(monster) << error;
    ASSERT_EQ(hero->width(), kSide);
    ASSERT_EQ(hero->height(), kSide);

    // The ground is gone: the corners are clear, the figure stands in the middle.
    for (const PixelCanvas* picture : {&*hero, &*monster}) {
        EXPECT_EQ(picture->At(0, 0).a, 0.0f);
        EXPECT_EQ(picture->At(kSide - 1, 0).a, 0.0f);
        EXPECT_GT(picture->At(kSide / 2, kSide / 2).a, 0.0f);
        const Coverage c = CoverageOf(*picture);
        // Of the 48 x 48 = 2304 pixels, more than 115 and fewer than 1728 must be covered: neither
        // an almost empty picture nor one whose ground stayed opaque passes.
        EXPECT_GT(c.covered, kSide * kSide / 20);
        EXPECT_LT(c.covered, kSide * kSide * 3 / 4);
    }
    // The hero in its blue, the monster in its green.
    const Coverage blue = CoverageOf(*hero), green = CoverageOf(*monster);
    // Only the order of the channels is compared, so a change of brightness alone does not fail
    // the test.
    EXPECT_GT(blue.mean.b, blue.mean.g);
    EXPECT_GT(green.mean.g, green.mean.b);
    EXPECT_GT(green.mean.g, green.mean.r);
}

TEST_F(ModelPicturesTest, AnAvatarIsCloserThanAPortrait)
{
    ModelPictures pictures(ZEPHON_CONTENT_DIR, kFont);
    std::string error;
    const auto head = pictures.Take("ZEPHONAR", Framing::HeadAndShoulders, kSide, kSide, &error);
    const auto figure = pictures.Take("ZEPHONAR", Framing::FullFigure, kSide, kSide, &error);
    ASSERT_TRUE(head && figure) << error;
    // Head and shoulders fill more of the picture than the whole figure does, and reach its
    // bottom edge, which the feet of a whole figure do not.
    EXPECT_GT(CoverageOf(*head).covered, CoverageOf(*figure).covered);
    // One covered pixel anywhere in the bottom row, y = 47, is enough to count as reaching the
    // edge.
    bool headReachesTheFoot = false, figureReachesTheFoot = false;
    for (int x = 0; x < kSide; ++x) {
        headReachesTheFoot = headReachesTheFoot || head->At(x, kSide - 1).a > 0.0f;
        figureReachesTheFoot = figureReachesTheFoot || figure->At(x, kSide - 1).a > 0.0f;
    }
    EXPECT_TRUE(headReachesTheFoot);
    EXPECT_FALSE(figureReachesTheFoot);
}

} // namespace
