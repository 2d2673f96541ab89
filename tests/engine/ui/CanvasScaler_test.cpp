/*
 * Checks how CanvasScaler in Expand mode turns a screen size into one scale, and how Apply then
 * sizes the canvas and the rects stretched below it. The first test asks ScaleFactor for bare
 * numbers; the other two call Apply and read back rect sizes and the engine's layoutVersion. Each
 * test builds its engine before it calls MakeCanvas, which is handed none.
 */
#include "engine/ui/CanvasScaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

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
    // The expected scale is the smaller of width / 1080 and height / 1920: 1440x1920 gives
    // min(1.33, 1) = 1, and 720x1000 gives min(0.667, 0.521), which is 1000 / 1920.
    const Case cases[] = {
        {1080, 1920, 1.0f}, {2160, 3840, 2.0f}, {1440, 1920, 1.0f}, {1080, 2400, 1.0f}, {540, 1920, 0.5f}, {720, 1000, 1000.0f / 1920.0f},
    };
    for (const Case& c : cases) {
        const float s = scaler.ScaleFactor(c.width, c.height);
        EXPECT_FLOAT_EQ(s, c.scale) << c.width << "x" << c.height;
        // Scaled by s, the reference area must fit the screen both ways. One side fits exactly, so
        // the 1e-3 leaves room for float rounding.
        EXPECT_LE(1080 * s, c.width + 1e-3f);
        EXPECT_LE(1920 * s, c.height + 1e-3f);
    }
    // A zero width would make the smaller ratio 0, which is no divisor for a canvas size, so 1 is
    // expected instead.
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
    EXPECT_EQ(RectOf(canvas).size(), (Vector2{1080, 2400}));
}

// The host fits the canvases before every frame; a fit is redone only when something it reads
// changed, and then sizes the stretched rects below from their parents as they are now.
TEST(CanvasScaler, FitsAgainOnlyWhenTheScreenASettingOrTheLayoutChanged)
{
    engine::Engine e({}, {});
    GameObject& canvas = MakeCanvas();
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.referenceResolution = {1080, 1920};
    scaler.screenMatchMode = ScreenMatchMode::Expand;
    GameObject& panel = MakeRect("Panel", &canvas, {});
    RectOf(panel).SetAnchors({0, 0}, {1, 1}, {-80, 0});
    GameObject& bar = MakeRect("Bar", &panel, {});
    RectOf(bar).SetAnchors({0, 0.5f}, {1, 0.5f}, {-20, 0});

    scaler.Apply(1080, 1920);
    EXPECT_EQ(RectOf(bar).size().x, 1080 - 80 - 20);
    const std::uint64_t fitted = e.layoutVersion();
    scaler.Apply(1080, 1920);
    EXPECT_EQ(e.layoutVersion(), fitted) << "a fit with nothing changed changes nothing";

    // The changes run in order on one scene and build on each other. The first leaves the canvas
    // 1080 wide (540 / 0.5); the second makes the scale 1 and the width 540.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"the screen", [&] { scaler.Apply(540, 1920); }},
        {"a setting", [&] {
             scaler.referenceResolution = {540, 1920};
             scaler.Apply(540, 1920);
         }},
        {"a parent re-anchored", [&] {
             RectOf(panel).SetAnchors({0, 0}, {1, 1}, {-40, 0});
             scaler.Apply(540, 1920);
         }},
        {"a stretched rect added under a sized parent", [&] {
             GameObject& late = MakeRect("Late", &bar, {});
             RectOf(late).SetAnchors({0, 0}, {1, 1}, {});
             // Resizing the bar after Late joined it makes Late's width depend on the new fit: 540
             // - 40 - 30 = 470 for both.
             RectOf(bar).SetAnchors({0, 0.5f}, {1, 0.5f}, {-30, 0});
             scaler.Apply(540, 1920);
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        const float canvasWidth = RectOf(canvas).size().x;
        const float panelWidth = canvasWidth + RectOf(panel).sizeDelta().x;
        EXPECT_EQ(RectOf(panel).size().x, panelWidth);
        EXPECT_EQ(RectOf(bar).size().x, panelWidth + RectOf(bar).sizeDelta().x);
        // The bar has no children until the last change, so this loop checks nothing before then.
        for (const auto& child : bar.children()) EXPECT_EQ(RectOf(*child).size().x, RectOf(bar).size().x);
    }
}
