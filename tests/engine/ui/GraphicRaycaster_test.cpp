#include "engine/ui/GraphicRaycaster.h"

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "fixtures/UiScene.h"

using namespace uitest;
using engine::ui::Button;
using engine::ui::CanvasGroup;
using engine::ui::GraphicRaycaster;

namespace {

class RaycastTest : public ::testing::Test {
protected:
    Button* At(Vector2 p) { return GraphicRaycaster::RaycastAll(e, p); }

    engine::Engine e{{}, {}};
    GameObject& canvas = MakeCanvas();
};

} // namespace

TEST_F(RaycastTest, PicksTheButtonDrawnLast)
{
    Button& under = MakeButton("Under", &canvas, {200, 200});
    Button& over = MakeButton("Over", &canvas, {200, 200}, {50, 0});
    Button& child = MakeButton("Child", &under.gameObject(), {50, 50}, {-80, 0});

    EXPECT_EQ(At({0, 0}), &over);     // later sibling over earlier
    EXPECT_EQ(At({-80, 0}), &child);  // child over parent
    EXPECT_EQ(At({-95, 90}), &under); // only the first one there
    EXPECT_EQ(At({400, 400}), nullptr);
    over.gameObject().SetActive(false);
    EXPECT_EQ(At({0, 0}), &under);    // hidden objects take no taps
}

TEST_F(RaycastTest, AHigherSortingOrderCanvasLiesOnTop)
{
    GameObject& popup = MakeCanvas("Popup", 10);
    Button& behind = MakeButton("Behind", &canvas);
    Button& front = MakeButton("Front", &popup);
    GameObject& later = MakeCanvas("Later", 0);
    MakeButton("LaterButton", &later);

    EXPECT_EQ(At({0, 0}), &front); // order 10 beats both order-0 canvases, wherever they are in the tree
    popup.GetComponent<engine::ui::Canvas>()->sortingOrder = -1;
    EXPECT_EQ(At({0, 0}), later.Child(0).GetComponent<Button>()); // equal orders: the later canvas
    (void)behind;
}

TEST_F(RaycastTest, LockedOrPassThroughGroupsTakeTheirButtonsOutOfPlay)
{
    Button& below = MakeButton("Below", &canvas, {300, 300});
    GameObject& panel = MakeRect("Panel", &canvas, {300, 300});
    Button& inside = MakeButton("Inside", &panel);
    auto& group = panel.AddComponent<CanvasGroup>();

    EXPECT_EQ(At({0, 0}), &inside);
    group.blocksRaycasts = false;
    EXPECT_EQ(At({0, 0}), &below);
    group.blocksRaycasts = true;
    group.interactable = false;
    EXPECT_EQ(At({0, 0}), &below);
}

TEST_F(RaycastTest, GraphicsShieldWhatLiesBeneathAndPassTapsToTheirButton)
{
    Button& play = MakeButton("Play", &canvas, {300, 100});
    auto& caption = MakeRect("Caption", &play.gameObject(), {300, 100}).AddComponent<engine::ui::Label>();
    EXPECT_EQ(At({0, 0}), &play); // the label on the button passes the tap on

    auto& overlay = MakeRect("Overlay", &canvas, {1000, 1000}).AddComponent<engine::ui::Image>();
    EXPECT_EQ(At({0, 0}), nullptr); // a full-screen panel swallows taps
    overlay.raycastTarget = false;
    EXPECT_EQ(At({0, 0}), &play);

    // A locked button's own picture still shields the button below it.
    overlay.raycastTarget = true;
    overlay.gameObject().SetActive(false);
    GameObject& dialog = MakeRect("Dialog", &canvas, {300, 100});
    dialog.AddComponent<CanvasGroup>().interactable = false;
    Button& locked = MakeButton("Locked", &dialog, {300, 100});
    locked.gameObject().AddComponent<engine::ui::Image>();
    EXPECT_EQ(At({0, 0}), nullptr);
    (void)caption;
}
