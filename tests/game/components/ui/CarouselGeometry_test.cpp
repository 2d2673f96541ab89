/*
 * Checks the arithmetic behind a carousel strip: the padding at its ends, the distance between
 * neighbouring buttons, and the conversion from a button index to the content's x and back. The
 * functions take plain numbers, so tables of cases do without a scene. Moving the content left, to
 * negative x, brings later buttons to the centre.
 */
#include "game/components/ui/CarouselGeometry.h"

#include <gtest/gtest.h>

using namespace game::carousel;

TEST(CarouselGeometry, EdgePaddingIsHalfTheVisibleWidthLessHalfAButtonTruncatedTowardZero)
{
    struct Case {
        float visible, button;
        int padding;
    };
    const Case cases[] = {
        {1000.0f, 200.0f, 400},
        {1001.0f, 200.0f, 400},  // 400.5
        {1000.0f, 201.0f, 399},  // 399.5
        {150.0f, 201.0f, -25},   // -25.5: toward zero, not down
        {200.0f, 200.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EdgePadding(c.visible, c.button), c.padding) << c.visible << " " << c.button;
}

TEST(CarouselGeometry, ButtonIsCentredAtMinusItsIndexTimesWidthPlusSpacing)
{
    // Only the width counts toward the step, 200 + 20; the height of 180 plays no part.
    const float step = ButtonStep({200.0f, 180.0f}, 20.0f);
    EXPECT_FLOAT_EQ(step, 220.0f);
    EXPECT_FLOAT_EQ(CentredX(3, step), -660.0f);
    EXPECT_FLOAT_EQ(CentredX(0, step), 0.0f);
}

TEST(CarouselGeometry, PositionPicksTheNearestButtonWithHalvesToEven)
{
    constexpr float S = 220.0f;
    struct Case {
        float x;
        int index;
    };
    const Case cases[] = {
        {0.0f, 0},
        {-0.49f * S, 0},
        {-0.51f * S, 1},
        {-0.5f * S, 0},  // half: to even 0
        {-1.5f * S, 2},  // half: to even 2
        {-2.5f * S, 2},  // half: to even 2, not 3
        {-3.5f * S, 4},  // half: to even 4
        {0.51f * S, 1},  // right of rest: as its mirror image
        {2.5f * S, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(IndexAt(c.x, S, 10), c.index) << c.x / S;
}

TEST(CarouselGeometry, PositionPastTheLastButtonNamesTheLastOne)
{
    EXPECT_EQ(IndexAt(-5000.0f, 220.0f, 3), 2);
    // The distance from rest decides, not the direction: 5000 / 220 is about 22.7 steps, cut to
    // index 2.
    EXPECT_EQ(IndexAt(5000.0f, 220.0f, 3), 2);
    EXPECT_EQ(IndexAt(-2.4f * 220.0f, 220.0f, 3), 2);
}

TEST(CarouselGeometry, EmptyStripOrZeroStepNamesNoButton)
{
    // Here -1 means no button, while ClampIndex below gives 0 for an empty strip.
    EXPECT_EQ(IndexAt(-300.0f, 220.0f, 0), -1);
    EXPECT_EQ(IndexAt(-300.0f, 0.0f, 4), -1);
}

TEST(CarouselGeometry, StepsAreClampedToBothEnds)
{
    EXPECT_EQ(ClampIndex(-1, 5), 0);
    EXPECT_EQ(ClampIndex(5, 5), 4);
    EXPECT_EQ(ClampIndex(2, 5), 2);
    EXPECT_EQ(ClampIndex(3, 0), 0);
}
