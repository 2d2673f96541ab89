/*
 * Checks how a canvas scales its reference resolution to a screen, first the factor alone and then
 * the canvas size that Apply derives from it.
 */
#include "engine/ui/CanvasScaler.h"

#include <gtest/gtest.h>

#include "fixtures/UiScene.h"

using namespace uitest;
using engine::ui::CanvasScaler;
using engine::ui::ScreenMatchMode;

TEST(CanvasScaler, ExpandKeepsTheWholeReferenceAreaOnScreen)
{
    engine::Engine e({}, {});
    auto& scaler = MakeCanvas().AddComponent<CanvasScaler>();
    scaler.referenceResolution = {1080, 1920};
    scaler.screenMatchMode = ScreenMatchMode::Expand;

    struct Case {
        float width, height, scale;
    };
    // Expand takes the smaller of width/1080 and height/1920: 540x1920 gives min(0.5, 1) = 0.5, so
    // the reference area still fits both ways.
    const Case cases[] = {
        {1080, 1920, 1.0f}, {2160, 3840, 2.0f}, {1440, 1920, 1.0f}, {1080, 2400, 1.0f}, {540, 1920, 0.5f}, {720, 1000, 1000.0f / 1920.0f},
    };
    for (const Case& c : cases) {
        const float s = scaler.ScaleFactor(c.width, c.height);
        EXPECT_FLOAT_EQ(s, c.scale) << c.width << "x" << c.height;
        EXPECT_LE(1080 * s, c.width + 1e-3f);
        EXPECT_LE(1920 * s, c.height + 1e-3f);
    }
    // A screen without width gives 1 instead of 0, which could not be divided by.
    EXPECT_FLOAT_EQ(scaler.ScaleFactor(0, 1920), 1.0f);
}

TEST(CanvasScaler, ApplySizesTheCanvasToTheScreenInCanvasUnits)
{
    engine::Engine e({}, {});
    GameObject& canvas = MakeCanvas();
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.referenceResolution = {1080, 1920};
    scaler.screenMatchMode = ScreenMatchMode::Expand;

    scaler.Apply(540, 1200); // half as wide: scale 0.5, the canvas grows in height
    EXPECT_FLOAT_EQ(scaler.scaleFactor(), 0.5f);
    // Screen size divided by the scale: 540/0.5 = 1080 and 1200/0.5 = 2400.
    EXPECT_EQ(RectOf(canvas).size, (Vector2{1080, 2400}));
}
