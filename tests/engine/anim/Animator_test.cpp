// The animator: integer parameters by name driving a small state machine.
#include <gtest/gtest.h>

#include "../Probe.h"
#include "engine/anim/Animator.h"

using namespace engine;

namespace {
// The value of "move" picks the state: 0 Idle, 1 Punch, 2 Kick. Other values, such as the 7 used
// below, match none.
AnimatorController FightController()
{
    return {"move", {{"Idle", 0, 1.0f, true}, {"Punch", 1, 0.4f, false}, {"Kick", 2, 0.6f, false}}};
}
} // namespace

TEST(Animator, IntegerParametersAreKeptByNameAndUnsetOnesReadZero)
{
    Engine e({}, {});
    auto& a = GameObject::Create("fighter").AddComponent<Animator>();
    EXPECT_EQ(a.GetInteger("combo"), 0);
    a.SetInteger("combo", 3);
    a.SetInteger("health", -2);
    EXPECT_EQ(a.GetInteger("combo"), 3);
    EXPECT_EQ(a.GetInteger("health"), -2);
    // No controller was assigned, so the parameters are kept but there is no state to name.
    EXPECT_TRUE(a.stateName().empty());
}

TEST(Animator, TheControllerEntersTheStateOfTheParameterValueAndKeepsTheLastOnUnknownValues)
{
    Engine e({}, {});
    auto& o = GameObject::Create("fighter");
    // The object stays inactive until the controller is assigned, so the animator is first enabled
    // with it in place and enters Idle from the unset parameter's 0.
    o.SetActive(false);
    auto& a = o.AddComponent<Animator>();
    a.controller = FightController();
    o.SetActive(true);
    EXPECT_EQ(a.stateName(), "Idle");

    // Half a second spent in Idle makes the 0.0 below prove that a change of state restarts the
    // clock.
    e.Step(0.5f);
    a.SetInteger("move", 2);
    EXPECT_EQ(a.stateName(), "Kick");
    EXPECT_DOUBLE_EQ(a.stateTime(), 0.0);
    e.Step(0.25f);
    EXPECT_DOUBLE_EQ(a.stateTime(), 0.25);
    a.SetInteger("move", 2); // same state: its clock keeps running
    a.SetInteger("move", 7);
    EXPECT_EQ(a.stateName(), "Kick");
    EXPECT_DOUBLE_EQ(a.stateTime(), 0.25);
    a.SetInteger("move", 0);
    EXPECT_EQ(a.stateName(), "Idle");
}

TEST(Animator, HistoryRecordsEveryChangeWithItsFrame)
{
    Engine e({}, {});
    auto& a = GameObject::Create("fighter").AddComponent<Animator>();
    a.SetInteger("move", 1);
    e.Step(0.1f);
    e.Step(0.1f);
    a.SetInteger("move", 0);
    ASSERT_EQ(a.history().size(), 2u);
    EXPECT_EQ(a.history()[0].value, 1);
    // Set before any step, so frame 0; the second change comes after two steps, so frame 2.
    EXPECT_EQ(a.history()[0].frame, 0);
    EXPECT_EQ(a.history()[1].parameter, "move");
    EXPECT_EQ(a.history()[1].frame, 2);
}
