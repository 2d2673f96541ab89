/*
 * Checks that HorizontalLayoutGroup places the shown children of a row side by side and sets the
 * row's width to match. Some tests call SetLayoutHorizontal and read the result at once; others
 * only step the engine, which must lay the row out by the end of the frame. The last test joins
 * the two: what a frame left is compared with a direct call. Positions are read as local
 * coordinates of each child's pivot, so the expected numbers depend on pivots as well as on sizes.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "fixtures/UiScene.h"

using namespace uitest;
using engine::ui::HorizontalLayoutGroup;

namespace {

float LocalX(const GameObject& o) { return o.transform().localPosition().x; }
float LocalY(const GameObject& o) { return o.transform().localPosition().y; }

} // namespace

TEST(HorizontalLayoutGroup, LaysShownChildrenLeftToRightAndSizesTheRow)
{
    engine::Engine e({}, {});
    GameObject& row = MakeRect("Row", &MakeCanvas(), {0, 200}, {}, {0, 0.5f});
    auto& layout = row.AddComponent<HorizontalLayoutGroup>();
    // The order is left, right, top, bottom, as the sums below show: 5 before the first child, 7
    // after the last and 20 above.
    layout.padding = {5, 7, 20, 0};
    layout.spacing = 10;
    GameObject& a = MakeRect("A", &row, {100, 40});
    GameObject& hidden = MakeRect("Hidden", &row, {999, 40});
    hidden.SetActive(false);
    GameObject& b = MakeRect("B", &row, {50, 40}, {}, {0, 0});
    GameObject& c = MakeRect("C", &row, {80, 40});

    layout.SetLayoutHorizontal();

    // The children shown are 100 + 50 + 80 = 230 wide with two gaps of 10. The hidden one adds
    // neither its 999 nor a gap.
    EXPECT_FLOAT_EQ(RectOf(row).size().x, 5 + 230 + 20 + 7);
    EXPECT_FLOAT_EQ(LocalX(a), 5 + 50);     // left edge 5, pivot in the middle
    EXPECT_FLOAT_EQ(LocalX(b), 115);        // left edge 5 + 100 + 10, pivot on it
    EXPECT_FLOAT_EQ(LocalX(c), 175 + 40);   // left edge 5 + 150 + 20
    // Centred between the 20 top padding and the bottom: (-100 + 80) / 2 from the pivot.
    EXPECT_FLOAT_EQ(LocalY(a), -10);
    // B is 40 high with its pivot on the bottom edge, so it lies 20 below the centre line at -10.
    EXPECT_FLOAT_EQ(LocalY(b), -30);
}

TEST(HorizontalLayoutGroup, SettlesEveryFrameAsChildrenComeAndGo)
{
    engine::Engine e({}, {});
    GameObject& row = MakeRect("Row", &MakeCanvas(), {0, 100}, {}, {0, 0.5f});
    auto& layout = row.AddComponent<HorizontalLayoutGroup>();
    layout.spacing = 10;
    GameObject& first = MakeRect("First", &row, {100, 100}, {}, {0, 0.5f});
    GameObject& second = MakeRect("Second", &row, {100, 100}, {}, {0, 0.5f});
    e.Step(1 / 60.f);
    EXPECT_FLOAT_EQ(LocalX(second), 110);

    e.Destroy(first);
    e.Step(1 / 60.f); // the row closes up in the frame the destroy was asked for
    // Second takes over the place at 0 that First held, with no gap left in front of it.
    EXPECT_FLOAT_EQ(LocalX(second), 0);
    MakeRect("Third", &row, {50, 100});
    e.Step(1 / 60.f);
    // Second, the gap and Third: 100 + 10 + 50.
    EXPECT_FLOAT_EQ(RectOf(row).size().x, 160);
}

TEST(HorizontalLayoutGroup, PaddingOfHalfTheGapCentresEachButtonInTurn)
{
    // The carousel's geometry: visible width W, button width w, spacing g.
    constexpr float W = 1000, w = 200, g = 20;
    constexpr int kButtons = 6;
    engine::Engine e({}, {});
    GameObject& view = MakeRect("Viewport", &MakeCanvas(), {W, 200}, {-W / 2, 0}, {0, 0.5f});
    GameObject& content = MakeRect("Content", &view, {0, 200}, {}, {0, 0.5f});
    auto& layout = content.AddComponent<HorizontalLayoutGroup>();
    // The padding puts the first button's centre in the middle of the view while the content is at
    // 0: 400 + 200 / 2 = 500, half of W. The cast is needed because the padding is a whole number.
    const int pad = static_cast<int>(std::trunc(W * 0.5f - w * 0.5f));
    layout.padding.left = layout.padding.right = pad;
    layout.spacing = g;
    for (int i = 0; i < kButtons; ++i) MakeButton("Button" + std::to_string(i), &content, {w, w});
    layout.SetLayoutHorizontal();
    ASSERT_EQ(pad, 400);

    const float viewCentre = RectOf(view).WorldRect().center().x;
    for (int i = 0; i < kButtons; ++i) {
        // Neighbouring centres lie w + g = 220 apart, so moving the content by -220 * i brings
        // button i to the middle. Both rects have their pivot on the left edge, which lets local x
        // 0 line their left edges up.
        content.transform().SetLocalPosition({-(w + g) * static_cast<float>(i), 0, 0});
        EXPECT_FLOAT_EQ(RectOf(content.Child(i)).WorldRect().center().x, viewCentre) << i;
    }
    // Three steps of 220, so button 3 is the one in the middle.
    content.transform().SetLocalPosition({-660, 0, 0});
    EXPECT_FLOAT_EQ(RectOf(content.Child(3)).WorldRect().center().x, viewCentre);
    // The last button is centred exactly where the content's resting range ends.
    EXPECT_FLOAT_EQ(W - RectOf(content).size().x, -(w + g) * (kButtons - 1));
}

TEST(HorizontalLayoutGroup, EachFrameEndsLaidOutWhateverChanged)
{
    engine::Engine e({}, {});
    GameObject& row = MakeRect("Row", &MakeCanvas(), {0, 100}, {}, {0, 0.5f});
    auto& layout = row.AddComponent<HorizontalLayoutGroup>();
    layout.spacing = 10;
    GameObject& a = MakeRect("A", &row, {100, 100});
    GameObject& b = MakeRect("B", &row, {60, 80});
    GameObject& c = MakeRect("C", &row, {40, 40});
    e.Step(1 / 60.f);

    // The changes add up, each starting from the row the last one left. After c is destroyed and a
    // has moved out, only b and D are still in the row, so later entries must not touch c.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"a child's width", [&] { RectOf(b).SetWidth(90); }},
        {"a child's height", [&] { RectOf(c).SetSize({RectOf(c).size().x, 70}); }},
        {"a child's pivot", [&] { RectOf(a).SetPivot({0, 1}); }},
        {"a child hidden", [&] { b.SetActive(false); }},
        {"a child shown", [&] { b.SetActive(true); }},
        {"a child moved by hand", [&] { a.transform().SetLocalPosition({-500, 3, 0}); }},
        {"a child added", [&] { MakeRect("D", &row, {30, 30}); }},
        {"a child destroyed", [&] { e.Destroy(c); }},
        {"a child moved elsewhere", [&] { a.SetParent(nullptr); }},
        {"the spacing", [&] { layout.spacing = 25; }},
        {"the padding", [&] { layout.padding = {3, 4, 5, 6}; }},
        {"the row's height", [&] { RectOf(row).SetSize({RectOf(row).size().x, 300}); }},
        {"the row's width", [&] { RectOf(row).SetWidth(1); }},
        {"the row's pivot", [&] { RectOf(row).SetPivot({0.5f, 0}); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        e.Step(1 / 60.f);
        // What the frame left must be what laying the row out afresh gives.
        std::vector<engine::Vector3> settled;
        // Hidden children are recorded too, so the indices match row.Child(i) below as long as the
        // list of children stays the same.
        for (const auto& child : row.children()) settled.push_back(child->transform().localPosition());
        const float width = RectOf(row).size().x;
        layout.SetLayoutHorizontal();
        // The comparison is exact, so laying out a settled row again must not shift anything, not
        // even by rounding.
        for (std::size_t i = 0; i < row.childCount(); ++i) EXPECT_EQ(row.Child(i).transform().localPosition(), settled[i]) << i;
        EXPECT_FLOAT_EQ(RectOf(row).size().x, width);
    }
}
