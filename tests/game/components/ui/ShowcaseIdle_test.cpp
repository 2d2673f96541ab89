/*
 * Runs the menu for twelve simulated seconds, samples the turn and height of the showcased models
 * every tenth of a second, and holds the extremes against the ShowcaseIdle constants.
 */
#include "game/components/ui/ShowcaseIdle.h"

#include <cmath>

#include <gtest/gtest.h>

#include "../../views/menu/fixtures/MenuScene.h"
#include "engine/scene/Transform.h"

namespace {

using menu_test::MenuScene;

// The angle about the vertical as a turn either side of straight on.
float Yaw(const engine::Transform& t)
{
    const float y = t.localEulerAngles().y;
    // An angle of 350 becomes -10, so std::abs gives the distance from straight on for either
    // side.
    return y > 180.0f ? y - 360.0f : y;
}

TEST(ShowcaseIdle, TheMenusModelTurnsSlowlyAndBreathesWithinItsBounds)
{
    MenuScene menu;
    menu.SignedInWith({"ZEPHONAR"});
    menu.Boot();
    const engine::Transform& models = menu.Find("Showcase/ModelShowcase/Models")->transform();
    float widestTurn = 0.0f, lowest = 2.0f, highest = 0.0f;
    for (int step = 0; step < 120; ++step) {
        menu.driver.RunFor(0.1); // twelve seconds: more than a turn there and back
        widestTurn = std::max(widestTurn, std::abs(Yaw(models)));
        lowest = std::min(lowest, models.localScale().y);
        highest = std::max(highest, models.localScale().y);
        EXPECT_FLOAT_EQ(models.localScale().x, 1.0f);
    }
    // Sampling can step over the exact peak, so nine tenths of the full turn is enough here.
    EXPECT_GT(widestTurn, game::ShowcaseIdle::TURN_DEGREES * 0.9f);
    EXPECT_LT(widestTurn, game::ShowcaseIdle::TURN_DEGREES + 0.5f);
    EXPECT_LT(lowest, 1.0f - game::ShowcaseIdle::BREATH * 0.8f);
    EXPECT_GT(highest, 1.0f + game::ShowcaseIdle::BREATH * 0.8f);
    EXPECT_LT(highest, 1.0f + game::ShowcaseIdle::BREATH * 1.01f);
}

} // namespace
