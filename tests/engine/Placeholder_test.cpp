/*
 * Checks that two steps of 0.25 seconds make two frames and 0.5 seconds.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

TEST(Engine, StepsFramesOfGameTime)
{
    engine::Engine e({}, {});
    engine::GameObject::Create("a");
    e.Step(0.25f);
    e.Step(0.25f);
    EXPECT_EQ(e.frameCount(), 2);
    EXPECT_DOUBLE_EQ(e.time(), 0.5);
}
