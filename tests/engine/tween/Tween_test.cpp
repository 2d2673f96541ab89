// Tweens: world position and local x moved over game time with easing and a callback.
#include <gtest/gtest.h>

#include <functional>

#include "../Probe.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {
constexpr float kStep = 1.0f / 60.0f;

// Starts a tween on its own object from inside Update, as game code does.
class Starter final : public ComponentBase<Starter> {
public:
    std::function<void(Starter&)> onUpdate;

protected:
    void Update(float) override
    {
        // Emptied before it is called, so the tween is made once and not again in each frame.
        if (onUpdate) std::exchange(onUpdate, nullptr)(*this);
    }
};

// The engine is declared first because the driver refers to it and Create needs it.
struct World {
    Engine engine{{}, {}};
    HeadlessDriver driver{engine, kStep};
    GameObject& object = GameObject::Create("card");
    Transform& t = object.transform();
};
} // namespace

TEST(Tween, EasingCurvesHitTheirKnownPoints)
{
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // OutQuad is 1-(1-t)², so 0.5 gives 0.75, and InQuad is t², giving 0.25. InOutQuad is 2t² in
    // the first half, 0.125 at 0.25, and its mirror image in the second, 0.875 at 0.75. The last
    // case checks clamping: t = 2 counts as 1, where the bare formula would fall back to 0.
    for (const Case c : {Case{Ease::OutQuad, 0.5f, 0.75f}, Case{Ease::OutQuad, 0.0f, 0.0f}, Case{Ease::OutQuad, 1.0f, 1.0f},
             Case{Ease::InQuad, 0.5f, 0.25f}, Case{Ease::Linear, 0.3f, 0.3f}, Case{Ease::InOutQuad, 0.25f, 0.125f},
             Case{Ease::InOutQuad, 0.75f, 0.875f}, Case{Ease::OutQuad, 2.0f, 1.0f}}) {
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-6f) << static_cast<int>(c.ease) << " at " << c.t;
    }
}

TEST(Tween, MovesTheWorldPositionWithOutQuadByDefaultAndWithoutSnapping)
{
    World w;
    w.t.SetPosition({0, 0, 0});
    bool done = false;
    w.object.AddComponent<Starter>().onUpdate = [&](Starter& s) {
        Tweens::DOMove(s.transform(), {1.5f, 0, -3}, 1.0f).OnComplete([&] { done = true; });
    };
    w.driver.StepFrames(1); // made during this frame's Update; it starts moving next frame
    EXPECT_EQ(w.t.position(), (Vector3{0, 0, 0}));
    w.driver.StepFrames(30); // half the duration
    // Half the time with OutQuad is three quarters of the way: x is 1.125 and z is -2.25. Linear
    // easing would give 0.75 for x, and snapping a whole number.
    EXPECT_NEAR(w.t.position().x, 0.75f * 1.5f, 1e-4f);
    EXPECT_NEAR(w.t.position().z, 0.75f * -3.0f, 1e-4f);
    EXPECT_FALSE(done);
    // Frame 59 of 60: the callback must not come early.
    w.driver.StepFrames(29);
    EXPECT_FALSE(done);
    w.driver.StepFrames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(w.t.position(), (Vector3{1.5f, 0, -3}));
    EXPECT_EQ(w.engine.tweens().active(), 0u);
}

TEST(Tween, MovesInWorldSpaceUnderAParent)
{
    World w;
    auto& parent = GameObject::Create("parent");
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    w.object.SetParent(&parent);
    // The target is in world space. With the parent at x = 10 and scale 2, world (12, 4, 0) is
    // local (1, 2, 0), which is why the local y below is 2.
    Tweens::DOMove(w.t, {12, 4, 0}, 0.5f);
    w.driver.RunFor(0.6);
    EXPECT_NEAR(w.t.position().x, 12.0f, 1e-4f);
    EXPECT_NEAR(w.t.position().y, 4.0f, 1e-4f);
    EXPECT_NEAR(w.t.localPosition().y, 2.0f, 1e-4f);
}

TEST(Tween, TheCompletionCallbackRunsOnceAfterTheFinalValue)
{
    World w;
    int calls = 0;
    Vector3 seen;
    // Reads the position inside the callback, which shows the final value was written before the
    // call.
    Tweens::DOMove(w.t, {2, 2, 2}, 0.1f).SetEase(Ease::Linear).OnComplete([&] {
        ++calls;
        seen = w.t.position();
    });
    // The tween needs 6 frames; the remaining 24 would expose a second call.
    w.driver.StepFrames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, (Vector3{2, 2, 2}));
}

TEST(Tween, LocalMoveXLeavesTheOtherAxesAndDoesNotSnap)
{
    World w;
    w.t.SetLocalPosition({0, 7, 1});
    Tweens::DOLocalMoveX(w.t, 3.0f, 1.0f, false).SetEase(Ease::Linear);
    w.driver.StepFrames(10);
    // 10 of 60 frames along a path of 3 units is 0.5.
    EXPECT_NEAR(w.t.localPosition().x, 0.5f, 1e-4f); // a snapping tween would read 0 or 1
    EXPECT_EQ(w.t.localPosition().y, 7.0f);
    EXPECT_EQ(w.t.localPosition().z, 1.0f);
    // Well past the 50 frames that are left.
    w.driver.RunFor(1.0);
    EXPECT_EQ(w.t.localPosition(), (Vector3{3, 7, 1}));
}

TEST(Tween, SnappingRoundsToWholeUnits)
{
    World w;
    Tweens::DOLocalMoveX(w.t, 3.0f, 1.0f, true).SetEase(Ease::Linear);
    w.driver.StepFrames(12); // 0.6 of a unit
    // 12 of 60 frames along 3 units is 0.6, which rounds to 1.
    EXPECT_EQ(w.t.localPosition().x, 1.0f);
}

TEST(Tween, ATweenRunsToItsEndWhileItsObjectIsHidden)
{
    World w;
    bool done = false;
    Tweens::DOMove(w.t, {5, 0, 0}, 0.2f).OnComplete([&] { done = true; });
    w.driver.StepFrames(2);
    // Hiding ends a timed sequence but not a tween, which belongs to the engine's tween list and
    // goes on after only 2 of its 12 frames.
    w.object.SetActive(false);
    w.driver.RunFor(0.3);
    EXPECT_TRUE(done);
    EXPECT_EQ(w.t.position(), (Vector3{5, 0, 0}));
}

TEST(Tween, ATweenWhoseTargetIsDestroyedIsDroppedWithoutItsCallback)
{
    World w;
    auto& child = GameObject::Create("child", &w.object);
    bool called = false;
    // The child's tween loses its target too, because destroying the parent takes its children
    // along. Neither callback may run, since a dropped tween has not completed.
    Tweens::DOMove(child.transform(), {5, 0, 0}, 0.2f).OnComplete([&] { called = true; });
    Tweens::DOMove(w.t, {5, 0, 0}, 0.2f).OnComplete([&] { called = true; });
    w.driver.StepFrames(2);
    Object::Destroy(w.object);
    w.driver.RunFor(0.5);
    EXPECT_FALSE(called);
    EXPECT_EQ(w.engine.tweens().active(), 0u);
}

TEST(Tween, KillDropsTheTweensOfATargetWithoutCallingBack)
{
    World w;
    bool called = false;
    Tweens::DOMove(w.t, {5, 0, 0}, 0.2f).OnComplete([&] { called = true; });
    w.driver.StepFrames(2);
    // A copy, taken before the kill: the object must stay where it was and not jump to the end
    // value.
    const Vector3 stopped = w.t.position();
    Tweens::Kill(w.t);
    w.driver.RunFor(0.5);
    EXPECT_FALSE(called);
    EXPECT_EQ(w.t.position(), stopped);
}

TEST(Tween, ACallbackMayStartTheNextTween)
{
    World w;
    bool second = false;
    Tweens::DOMove(w.t, {1, 0, 0}, 0.1f).OnComplete([&] {
        // Adds a tween while the engine is still handling the one that finished. The inner lambda
        // refers to locals of the test, not of the outer callback, so it stays valid once the
        // first tween is gone.
        Tweens::DOMove(w.t, {1, 1, 0}, 0.1f).OnComplete([&] { second = true; });
    });
    // Covers both tweens of 0.1 s, one after the other.
    w.driver.RunFor(0.5);
    EXPECT_TRUE(second);
    EXPECT_EQ(w.t.position(), (Vector3{1, 1, 0}));
}
