#include "game/views/menu/LoadingCircle.h"

#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"
#include "fixtures/MenuPanels.h"

namespace {

using menu_test::MenuPanels;

float AngleBetween(engine::Quaternion a, engine::Quaternion b) { return engine::Quaternion::Angle(a, b); }

TEST(LoadingCircle, TurnsClockwiseBySpeedOnEveryPhysicsStep)
{
    MenuPanels world;
    auto& circle = world.engine.CreateObject("Circle").AddComponent<game::LoadingCircle>();
    world.Frame(); // Start; no physics step falls due in one sixtieth of a second
    const engine::Quaternion before = circle.transform().localRotation();

    // Frames of exactly one physics step each, so the count is not blurred by frame rounding.
    for (int i = 0; i < 9; ++i) world.engine.Step(engine::Engine::kFixedDeltaTime);

    const engine::Quaternion expected = before * engine::Quaternion::Euler(0.0f, 0.0f, -90.0f);
    EXPECT_LT(AngleBetween(circle.transform().localRotation(), expected), 0.01f);
}

TEST(LoadingCircle, StandsStillWhileItsOverlayIsHidden)
{
    MenuPanels world;
    auto& overlay = world.engine.CreateObject("Loading");
    auto& circle = world.engine.CreateObject("Circle", &overlay).AddComponent<game::LoadingCircle>();
    world.Frame();
    overlay.SetActive(false);
    const engine::Quaternion before = circle.transform().localRotation();

    for (int i = 0; i < 10; ++i) world.engine.Step(engine::Engine::kFixedDeltaTime);

    EXPECT_LT(AngleBetween(circle.transform().localRotation(), before), 0.001f);
}

} // namespace
