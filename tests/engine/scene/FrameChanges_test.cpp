// Changes that components make to one another in the middle of a frame: which of them are still
// called in that frame, and which only from the next one.
#include <functional>

#include <gtest/gtest.h>

#include "../EngineWithJournal.h"
#include "../Probe.h"

using namespace engine;
using enginetest::Journal;
using enginetest::Only;
using enginetest::Probe;

namespace {
constexpr float kStep = 1.0f / 60.0f;

class FrameChanges : public enginetest::EngineWithJournal {};

// Writes its updates to the journal and runs what a test gives it from its hooks.
class Actor final : public ComponentBase<Actor> {
public:
    // May be null, in which case the hooks still run but write no lines.
    Journal* journal = nullptr;
    std::string tag;
    // Each of these three functions runs once and is then dropped, so a test sets it again for
    // every use.
    std::function<void()> onUpdate;
    std::function<void()> onFixedUpdate;
    std::function<void()> onEnable;

protected:
    void OnEnable() override
    {
        Note("OnEnable");
        // The exchange empties the member before the call. A function that switches its own actor
        // off and on therefore does not enter itself again, and it may set a new one while it
        // runs.
        if (onEnable) std::exchange(onEnable, nullptr)();
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Update(float) override
    {
        Note("Update");
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
    void FixedUpdate(float) override
    {
        Note("FixedUpdate");
        if (onFixedUpdate) std::exchange(onFixedUpdate, nullptr)();
    }

private:
    void Note(const char* what)
    {
        if (journal) journal->push_back(tag + "." + what);
    }
};

// The tag also becomes the object's name, so a test can look the actor up with Find. The object
// belongs to the engine or to its parent, and the reference is good only until it is destroyed.
Actor& MakeActor(Journal& j, const std::string& tag, GameObject* parent = nullptr)
{
    // Attaching to a shown object calls OnEnable at once, before journal and tag are set, so that
    // first call leaves no line.
    auto& a = GameObject::Create(tag, parent).AddComponent<Actor>();
    a.journal = &j;
    a.tag = tag;
    return a;
}

// The Update lines of one frame.
Journal UpdatesOfAFrame(Engine& e, Journal& j)
{
    // Earlier lines are lost here, but the full journal of the new frame stays in j after the
    // return.
    j.clear();
    e.Step(kStep);
    Journal out;
    // The dot in the suffix matters: "a.FixedUpdate" ends in "Update" but not in ".Update", so
    // fixed steps are left out.
    for (const auto& line : j)
        if (line.ends_with(".Update")) out.push_back(line);
    return out;
}
} // namespace

TEST_F(FrameChanges, AComponentEnabledByAnotherUpdatesThisFrameOnlyIfItWokeLater)
{
    auto& early = MakeActor(j, "early");
    auto& mid = MakeActor(j, "mid");
    auto& late = MakeActor(j, "late");
    // Lets all three start, so that the frames below show only the effect of the switching.
    e.Step(kStep);
    early.SetEnabled(false);
    late.SetEnabled(false);
    // Updates go in the order of waking. When mid runs, the turn of early has passed and that of
    // late is still to come, so only late is called in this frame.
    mid.onUpdate = [&] {
        early.SetEnabled(true);
        late.SetEnabled(true);
    };
    EXPECT_EQ(UpdatesOfAFrame(e, j), (Journal{"mid.Update", "late.Update"}));
    // Back in first place: switching a component off and on does not move it to the end of the
    // order.
    EXPECT_EQ(UpdatesOfAFrame(e, j), (Journal{"early.Update", "mid.Update", "late.Update"}));
}

TEST_F(FrameChanges, AComponentDisabledOrHiddenByAnotherIsNotUpdatedThatFrame)
{
    auto& first = MakeActor(j, "first");
    auto& disabled = MakeActor(j, "disabled");
    auto& hidden = MakeActor(j, "hidden");
    MakeActor(j, "last");
    e.Step(kStep);
    // Both targets come after "first", so they were due in this frame and have to be skipped
    // although the round has already begun.
    first.onUpdate = [&] {
        disabled.SetEnabled(false);
        hidden.gameObject().SetActive(false);
    };
    EXPECT_EQ(UpdatesOfAFrame(e, j), (Journal{"first.Update", "last.Update"}));
    // The function was spent in the frame before, so this one shows that the two stay off without
    // being switched again.
    EXPECT_EQ(UpdatesOfAFrame(e, j), (Journal{"first.Update", "last.Update"}));
    disabled.SetEnabled(true);
    hidden.gameObject().SetActive(true);
    EXPECT_EQ(UpdatesOfAFrame(e, j), (Journal{"first.Update", "disabled.Update", "hidden.Update", "last.Update"}));
}

TEST_F(FrameChanges, AComponentThatTurnsItselfOffAndOnIsUpdatedOnce)
{
    auto& a = MakeActor(j, "a");
    auto& b = MakeActor(j, "b");
    e.Step(kStep);
    // The actor a is switched while its own Update is running and b before its turn. Being enabled
    // again must give a no second call and must not cost b its only one.
    a.onUpdate = [&] {
        a.SetEnabled(false);
        a.SetEnabled(true);
        b.SetEnabled(false);
        b.SetEnabled(true);
    };
    EXPECT_EQ(UpdatesOfAFrame(e, j), (Journal{"a.Update", "b.Update"}));
}

TEST_F(FrameChanges, AnObjectDestroyedByAnotherStillUpdatesThatFrameAndGoesAtItsEnd)
{
    auto& killer = MakeActor(j, "killer");
    auto& victim = MakeActor(j, "victim");
    MakeActor(j, "child", &victim.gameObject());
    e.Step(kStep);
    // Unlike disabling, a request to destroy leaves the victim enabled for the rest of the frame,
    // so it and its child still get their updates.
    killer.onUpdate = [&] { Object::Destroy(victim.gameObject()); };
    j.clear();
    e.Step(kStep);
    // Two frames of 1/60 s add up to more than 0.02 s, so a fixed step can fall in this one; its
    // lines do not matter to the order tested here.
    std::erase_if(j, [](const std::string& line) { return line.ends_with(".FixedUpdate"); });
    EXPECT_EQ(j, (Journal{"killer.Update", "victim.Update", "child.Update", "victim.OnDisable", "victim.OnDestroy", "child.OnDisable",
                          "child.OnDestroy"}));
    EXPECT_EQ(UpdatesOfAFrame(e, j), (Journal{"killer.Update"}));
    EXPECT_EQ(e.Find("victim"), nullptr);
}

TEST_F(FrameChanges, ComponentsCreatedByAnotherUpdateStartFromTheNextFrame)
{
    auto& maker = MakeActor(j, "maker");
    MakeActor(j, "other");
    e.Step(kStep);
    Actor* made = nullptr;
    // Adds a component in the middle of the round. It woke last, so from the next frame on it is
    // updated last.
    maker.onUpdate = [&] { made = &MakeActor(j, "made"); };
    EXPECT_EQ(UpdatesOfAFrame(e, j), (Journal{"maker.Update", "other.Update"}));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(UpdatesOfAFrame(e, j), (Journal{"maker.Update", "other.Update", "made.Update"}));
}

TEST_F(FrameChanges, AChildHidingItsParentStopsTheWholeSubtree)
{
    auto& parent = GameObject::Create("parent");
    auto& before = MakeActor(j, "before", &parent);
    auto& hider = MakeActor(j, "hider", &parent);
    auto& after = MakeActor(j, "after", &parent);
    MakeActor(j, "outside");
    e.Step(kStep);

    // From Update: the siblings not yet reached are skipped, the rest of the world is not.
    hider.onUpdate = [&] { parent.SetActive(false); };
    EXPECT_EQ(UpdatesOfAFrame(e, j), (Journal{"before.Update", "hider.Update", "outside.Update"}));
    EXPECT_FALSE(after.isActiveAndEnabled());
    EXPECT_EQ(UpdatesOfAFrame(e, j), (Journal{"outside.Update"}));

    // From OnEnable, as the parent is shown: the siblings after it are never enabled.
    hider.onEnable = [&] { parent.SetActive(false); };
    j.clear();
    // The hook calls SetActive(false) while this call is still enabling the children. The two
    // enabled so far are disabled again, and the outer call must then stop, or "after" would be
    // enabled under a hidden parent.
    parent.SetActive(true);
    EXPECT_EQ(j, (Journal{"before.OnEnable", "hider.OnEnable", "before.OnDisable", "hider.OnDisable"}));
    EXPECT_FALSE(before.gameObject().activeInHierarchy());
    EXPECT_EQ(UpdatesOfAFrame(e, j), (Journal{"outside.Update"}));

    // The hook was spent the first time, so this time the parent stays shown and all three
    // children are enabled.
    parent.SetActive(true);
    EXPECT_TRUE(after.isActiveAndEnabled());
    EXPECT_EQ(UpdatesOfAFrame(e, j), (Journal{"before.Update", "hider.Update", "after.Update", "outside.Update"}));
}

TEST_F(FrameChanges, FixedStepsFollowTheSameRules)
{
    auto& a = MakeActor(j, "a");
    auto& b = MakeActor(j, "b");
    auto& c = MakeActor(j, "c");
    e.Step(kStep);
    a.onFixedUpdate = [&] {
        b.SetEnabled(false);
        c.gameObject().SetActive(false);
    };
    j.clear();
    // With the 1/60 s left from the first frame this makes about 0.0367 s: enough for one fixed
    // step but not for two, hence the single a.FixedUpdate. The actors b and c lose both their
    // fixed step and their Update.
    e.Step(Engine::kFixedDeltaTime);
    EXPECT_EQ(Only(j, "b"), Journal{"b.OnDisable"});
    EXPECT_EQ(Only(j, "c"), Journal{"c.OnDisable"});
    EXPECT_EQ(Only(j, "a"), (Journal{"a.FixedUpdate", "a.Update"}));
}

namespace {
// A hook inherited from a base class is still the object's hook.
class Counting : public ComponentBase<Counting> {
public:
    int updates = 0;

protected:
    void Update(float) override { ++updates; }
};
// Declares no Update itself. The one it has comes from Counting, passed as the second argument,
// and must still be noticed for Derived.
class Derived final : public ComponentBase<Derived, Counting> {};
// Only a fixed-step hook: it must keep its fixed steps.
class FixedOnly final : public ComponentBase<FixedOnly> {
public:
    int fixedUpdates = 0;

protected:
    void FixedUpdate(float) override { ++fixedUpdates; }
};
} // namespace

TEST_F(FrameChanges, ComponentsGetTheHooksTheyHaveAndNoOthers)
{
    auto& o = GameObject::Create("o");
    auto& derived = o.AddComponent<Derived>();
    auto& fixedOnly = o.AddComponent<FixedOnly>();
    for (int i = 0; i < 10; ++i) e.Step(Engine::kFixedDeltaTime);
    EXPECT_EQ(derived.updates, 10);
    EXPECT_EQ(fixedOnly.fixedUpdates, 9); // started after the first frame's fixed step
    // Hiding and showing takes both components out and puts them back. Each count then rises by
    // exactly one, so no hook was lost or entered twice.
    o.SetActive(false);
    o.SetActive(true);
    e.Step(Engine::kFixedDeltaTime);
    EXPECT_EQ(derived.updates, 11);
    EXPECT_EQ(fixedOnly.fixedUpdates, 10);
}
