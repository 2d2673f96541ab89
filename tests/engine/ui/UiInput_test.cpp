/*
 * Checks the driver that lets code tap and drag the interface without a real pointer. Targets are
 * given either as a path from the root object or as a point on the canvas, and the return value
 * tells whether a button or a scroll view took the action.
 */
#include "engine/ui/UiInput.h"

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "fixtures/UiScene.h"

using namespace uitest;
using engine::ui::Button;
using engine::ui::UiInput;

TEST(UiInput, TapsAButtonByItsPath)
{
    engine::Engine e({}, {});
    GameObject& panel = MakeRect("Panel", &MakeCanvas(), {500, 500});
    Button& play = MakeButton("PlayButton", &panel);
    int taps = 0;
    play.onClick.AddListener([&] { ++taps; });
    UiInput input(e);

    EXPECT_TRUE(input.TapPath("Canvas/Panel/PlayButton"));
    EXPECT_FALSE(input.TapPath("Canvas/Panel/Missing"));
    EXPECT_FALSE(input.TapPath("Canvas/Panel")); // no button there
    play.gameObject().SetActive(false);
    EXPECT_FALSE(input.TapPath("Canvas/Panel/PlayButton"));
    // Only the first call counted: the refused ones, including the tap on the hidden button, must
    // not reach the listener.
    EXPECT_EQ(taps, 1);
}

TEST(UiInput, TapsAtACanvasPointThroughTheHitTesters)
{
    engine::Engine e({}, {});
    GameObject& canvas = MakeCanvas();
    Button& left = MakeButton("Left", &canvas, {100, 100}, {-200, 0});
    Button& right = MakeButton("Right", &canvas, {100, 100}, {200, 0});
    int leftTaps = 0;
    int rightTaps = 0;
    left.onClick.AddListener([&] { ++leftTaps; });
    right.onClick.AddListener([&] { ++rightTaps; });
    right.interactable = false;
    UiInput input(e);

    // Inside the left button, which spans -250 to -150 across and -50 to 50 up.
    EXPECT_TRUE(input.TapAt({-180, 20}));
    // The exact centre of the right button, refused only because it is not interactable. The next
    // point lies in the gap between the two.
    EXPECT_FALSE(input.TapAt({200, 0}));
    EXPECT_FALSE(input.TapAt({0, 0}));
    EXPECT_EQ(leftTaps, 1);
    EXPECT_EQ(rightTaps, 0);
}

TEST(UiInput, DragsTheScrollViewUnderAnObject)
{
    engine::Engine e({}, {});
    GameObject& view = MakeRect("Strip", &MakeCanvas(), {1000, 200}, {-500, 0}, {0, 0.5f});
    GameObject& content = MakeRect("Content", &view, {3000, 200}, {}, {0, 0.5f});
    content.AddComponent<engine::ui::Image>();
    auto& scroll = view.AddComponent<engine::ui::ScrollRect>();
    scroll.content = &RectOf(content);
    scroll.vertical = false;
    UiInput input(e);

    // Content carries no ScrollRect, so the search has to climb to its parent Strip.
    ASSERT_TRUE(input.BeginDrag("Canvas/Strip/Content"));
    input.Drag({-120, 40});
    input.EndDrag();
    EXPECT_EQ(content.transform().localPosition().x, -120.0f);
    EXPECT_EQ(content.transform().localPosition().y, 0.0f); // a horizontal strip ignores the vertical part

    // The canvas centre is within the strip, which spans -500 to 500.
    ASSERT_TRUE(input.BeginDragAt({0, 0}));
    input.Drag({-30, 0});
    input.EndDrag();
    // Adds to the -120 of the first drag. No frame runs between them, so no glide gets in.
    EXPECT_EQ(content.transform().localPosition().x, -150.0f);
    // The search does not go down: the strip below Canvas does not count.
    EXPECT_FALSE(input.BeginDrag("Canvas"));
}
