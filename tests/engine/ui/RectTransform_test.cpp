/*
 * Checks how a RectTransform turns its size, pivot and chain of parents into a rectangle in world
 * space, with and without a scaled parent or a parent that has no rectangle.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "fixtures/UiScene.h"

using namespace uitest;
using engine::ui::Rect;

TEST(RectTransform, PivotAddsLocalPositionsScaledByEveryParent)
{
    engine::Engine e({}, {});
    GameObject& canvas = MakeRect("Canvas", nullptr, {1000, 500});
    GameObject& panel = MakeRect("Panel", &canvas, {300, 300}, {100, 50});
    panel.transform().SetLocalScale({2, 2, 1});
    GameObject& icon = MakeRect("Icon", &panel, {20, 10}, {10, 5}, {0, 0});

    // The panel's scale of 2 applies to the icon's offset: 100 + 2 * 10 and 50 + 2 * 5.
    EXPECT_EQ(RectOf(icon).WorldPivot(), (Vector2{120, 60}));
    // The size grows with the parent's scale too; the lower-left corner is the pivot here.
    EXPECT_EQ(RectOf(icon).WorldRect(), (Rect{120, 60, 40, 20}));
    // A default pivot is the centre, so half of the scaled 600 comes off each coordinate: 100 -
    // 300 and 50 - 300.
    EXPECT_EQ(RectOf(panel).WorldRect(), (Rect{-200, -250, 600, 600}));
    // The local rectangle counts from the pivot and leaves out position and scale.
    EXPECT_EQ(RectOf(icon).rect(), (Rect{0, 0, 20, 10}));
}

TEST(RectTransform, UnderAPlainObjectCountsFromItsWorldPosition)
{
    engine::Engine e({}, {});
    GameObject& anchor = GameObject::Create("Anchor");
    anchor.transform().SetLocalPosition({300, 200, 7});
    GameObject& badge = MakeRect("Badge", &anchor, {100, 50}, {10, 10});

    // 300 + 10 - 50 and 200 + 10 - 25; the anchor's depth of 7 plays no part.
    EXPECT_EQ(RectOf(badge).WorldRect(), (Rect{260, 185, 100, 50}));
}
