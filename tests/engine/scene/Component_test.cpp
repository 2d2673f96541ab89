// The lifecycle calls a component receives as its object is made, shown, hidden and stepped.
#include <gtest/gtest.h>

#include "../EngineWithJournal.h"
#include "../Probe.h"

using namespace engine;
using enginetest::Journal;
using enginetest::Probe;

namespace {
// About 0.0167 s, less than the fixed step of 0.02 s, so 60 such frames hold 50 fixed steps and
// some frames run none.
constexpr float kStep = 1.0f / 60.0f;

class ComponentLifecycle : public enginetest::EngineWithJournal {};
} // namespace

TEST_F(ComponentLifecycle, AwakeAndOnEnableRunAtOnceWhenAttachedToAnActiveObject)
{
    // GameObject::Create is given no engine and uses the current one, here the fixture's e, so
    // that must exist first.
    auto& o = GameObject::Create("hero");
    o.AddComponent<Probe>(j, "p");
    EXPECT_EQ(j, (Journal{"p.Awake", "p.OnEnable"}));
}

TEST_F(ComponentLifecycle, AwakeWaitsUntilAHiddenObjectIsFirstShown)
{
    auto& parent = GameObject::Create("parent");
    auto& child = GameObject::Create("child", &parent);
    // Hidden before the probe is attached, so attaching finds an inactive object and has to put
    // Awake off. The frame stepped below must not wake it either.
    parent.SetActive(false);
    child.AddComponent<Probe>(j, "p");
    e.Step(kStep);
    EXPECT_TRUE(j.empty());
    // The child's own flag is untouched by the parent; only the state worked out over its
    // ancestors turns false.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(j, (Journal{"p.Awake", "p.OnEnable"}));
}

TEST_F(ComponentLifecycle, HidingAnAncestorDisablesAndShowingItEnablesAgainWithoutASecondAwake)
{
    auto& root = GameObject::Create("root");
    auto& mid = GameObject::Create("mid", &root);
    auto& leaf = GameObject::Create("leaf", &mid);
    leaf.AddComponent<Probe>(j, "p");
    // Drops the Awake and OnEnable of attaching. A second Awake on showing would therefore stand
    // out in the exact comparisons below.
    j.clear();

    root.SetActive(false);
    EXPECT_FALSE(leaf.activeInHierarchy());
    root.SetActive(false); // no change, no call
    EXPECT_EQ(j, (Journal{"p.OnDisable"}));

    // A hidden child under a shown parent stays disabled.
    mid.SetActive(false);
    // Neither call reaches the probe: hiding mid changes nothing for a leaf that is already
    // hidden, and showing root still leaves mid's own flag off.
    root.SetActive(true);
    EXPECT_EQ(j, (Journal{"p.OnDisable"}));

    mid.SetActive(true);
    EXPECT_EQ(j, (Journal{"p.OnDisable", "p.OnEnable"}));
}

TEST_F(ComponentLifecycle, StartRunsOnceBeforeTheFirstUpdateAndUpdateGetsTheFrameStep)
{
    auto& p = GameObject::Create("o").AddComponent<Probe>(j, "p");
    // The two steps differ so that lastDeltaTime shows which frame it came from; both values are
    // exact in binary, so they can be compared for equality.
    e.Step(0.25f);
    e.Step(0.5f);
    EXPECT_EQ(j, (Journal{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.Update"}));
    EXPECT_EQ(p.lastDeltaTime, 0.5f);
}

TEST_F(ComponentLifecycle, StartWaitsWhileTheObjectIsHiddenAndRunsOnceShown)
{
    auto& o = GameObject::Create("o");
    auto& p = o.AddComponent<Probe>(j, "p");
    o.SetActive(false);
    e.Step(kStep);
    EXPECT_EQ(enginetest::Only(j, "p.Start"), Journal{});
    // Shown twice with no frame between: the pending Start must be neither lost nor queued a
    // second time. It then runs in the same frame as the first of the two updates counted below.
    o.SetActive(true);
    o.SetActive(false);
    o.SetActive(true);
    e.Step(kStep);
    e.Step(kStep);
    EXPECT_EQ(enginetest::Only(j, "p.Start"), Journal{"p.Start"});
    EXPECT_EQ(p.updates, 2);
}

TEST_F(ComponentLifecycle, HiddenAndDisabledComponentsGetNoUpdate)
{
    auto& o = GameObject::Create("o");
    auto& p = o.AddComponent<Probe>(j, "p");
    e.Step(kStep);
    o.SetActive(false);
    e.Step(kStep);
    // The object is shown again before the component is switched off, so the next frame tests the
    // component's own flag alone. The count goes 1, still 1 while hidden, still 1 while disabled,
    // then 2.
    o.SetActive(true);
    p.SetEnabled(false);
    EXPECT_FALSE(p.isActiveAndEnabled());
    e.Step(kStep);
    EXPECT_EQ(p.updates, 1);
    p.SetEnabled(true);
    e.Step(kStep);
    EXPECT_EQ(p.updates, 2);
}

namespace {
// Adds a probe to its own object during its first Update.
class Spawner final : public ComponentBase<Spawner> {
public:
    Journal* journal = nullptr;
    Probe* spawned = nullptr;

protected:
    void Update(float) override
    {
        // The check limits this to one probe. The component is added while the engine is in the
        // middle of calling updates.
        if (!spawned) spawned = &gameObject().AddComponent<Probe>(*journal, "late");
    }
};
} // namespace

TEST_F(ComponentLifecycle, AComponentAddedDuringUpdateStartsAndUpdatesFromTheNextFrame)
{
    auto& s = GameObject::Create("o").AddComponent<Spawner>();
    // Must be set before the first Step, because Update dereferences it without a check.
    s.journal = &j;
    e.Step(kStep);
    ASSERT_NE(s.spawned, nullptr);
    // Awake and OnEnable run inside AddComponent, while Start and Update wait although the frame
    // is still going on.
    EXPECT_EQ(j, (Journal{"late.Awake", "late.OnEnable"}));
    e.Step(kStep);
    EXPECT_EQ(j, (Journal{"late.Awake", "late.OnEnable", "late.Start", "late.Update"}));
}

TEST_F(ComponentLifecycle, FixedUpdateRunsEveryFiftiethOfASecondOfGameTime)
{
    auto& p = GameObject::Create("o").AddComponent<Probe>(j, "p");
    e.Step(kStep); // Start happens after the fixed steps of the first frame
    // Counting from after the first frame leaves out the one in which the probe started. The 60
    // frames that follow make one second, and 1 / 0.02 gives 50 fixed steps.
    const int before = p.fixedUpdates;
    for (int i = 0; i < 60; ++i) e.Step(kStep);
    EXPECT_EQ(p.fixedUpdates - before, 50);
    EXPECT_EQ(Engine::kFixedDeltaTime, 0.02f);
}

TEST_F(ComponentLifecycle, GetComponentFindsAComponentOnTheSameObject)
{
    auto& o = GameObject::Create("o");
    auto& p = o.AddComponent<Probe>();
    auto& other = GameObject::Create("other");
    // Sits on another object, so the null result below shows that the lookup does not reach beyond
    // the component's own object.
    other.AddComponent<Spawner>();
    EXPECT_EQ(p.GetComponent<Probe>(), &p);
    // The transform is found like any other component, though the test never added one.
    EXPECT_EQ(p.GetComponent<Transform>(), &o.transform());
    EXPECT_EQ(p.GetComponent<Spawner>(), nullptr);
    EXPECT_EQ(&p.transform(), &o.transform());
}
