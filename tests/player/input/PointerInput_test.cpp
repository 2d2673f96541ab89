/*
 * Sends presses, moves and keys to the demo scene and checks which object reacts. Positions are
 * written in canvas units and turned into pixels by Screen, which flips y. The buttons write to
 * the status label, so its text tells which one was hit, and "Ready" means none was.
 */
#include "player/input/PointerInput.h"

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "fixtures/DemoHost.h"

namespace player {
namespace {

std::string Status(testing::DemoHost& host)
{
    return host.engine.Find(demo::kStatusPath)->GetComponent<engine::ui::Label>()->DisplayText();
}

// Canvas (450 x 800, origin at the centre) to screen pixels at the test's size.
engine::Vector2 Screen(float x, float y) { return {225 + x, 400 - y}; }

TEST(PointerInput, TapAtAButtonsCentreClicksItAndNotTheButtonBeneath)
{
    testing::DemoHost host;
    // Canvas (0, -200) is screen (225, 600). Both buttons lie here, and the one in front has to
    // win.
    host.TapScreen(Screen(0, -200)); // the front button's centre, over the back button
    EXPECT_EQ(Status(host), "Front tapped");
    host.TapScreen(Screen(175, -140)); // only the back button lies here
    EXPECT_EQ(Status(host), "Back tapped");
}

TEST(PointerInput, PressThatMovesIsADragNotATap)
{
    testing::DemoHost host;
    auto* content = host.engine.Find("Canvas/Strip/Content")->GetComponent<engine::ui::RectTransform>();
    const float before = content->transform().localPosition().x;
    host.input.Press(Screen(0, 70));
    for (int i = 1; i <= 5; ++i) {
        // Five moves of 20 take the finger from x 225 to 125, with a frame stepped after each.
        host.input.Move(Screen(-20.0f * static_cast<float>(i), 70));
        host.Step();
    }
    host.input.Release(Screen(-100, 70));
    EXPECT_LT(content->transform().localPosition().x, before - 50);
    EXPECT_EQ(Status(host), "Ready");
}

TEST(PointerInput, OpenStoreDialogTakesTheTapsMeantForTheScene)
{
    testing::DemoHost host;
    bool answered = false;
    // The callback would set answered, so the last check shows that the tap did not answer the
    // question by accident.
    host.dialog.Ask({"GEM_PACK_S", "Handful of Gems", "$1.99"}, [&](PurchaseAnswer) { answered = true; });
    host.Step();
    host.TapScreen(Screen(0, -200));
    EXPECT_EQ(Status(host), "Ready");
    EXPECT_FALSE(answered);
}

TEST(PointerInput, KeysTapTheCombatMoveButtonsByName)
{
    testing::DemoHost host;
    const struct {
        // Digits and letters both work, and so does a capital: '1' and 'Q' reach the same button.
        char key;
        const char* status;
    } cases[] = {{'1', "MeleeButton"}, {'w', "RangedButton"}, {'3', "SpecialButton"}, {'Q', "MeleeButton"}};
    for (const auto& c : cases) {
        EXPECT_TRUE(host.input.Key(c.key)) << c.key;
        EXPECT_EQ(Status(host), c.status) << c.key;
    }
    // A key with no button returns false.
    EXPECT_FALSE(host.input.Key('x'));
}

} // namespace
} // namespace player
