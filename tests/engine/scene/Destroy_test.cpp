// Destroying objects: at the end of the frame, children along, hooks that destroy more.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "../Probe.h"
#include "engine/scene/Handle.h"

using namespace engine;
using enginetest::Journal;
using enginetest::Probe;
using enginetest::ProbedObject;

namespace {
constexpr float kStep = 1.0f / 60.0f;

// Runs a hook from OnDestroy.
class OnDestroyHook final : public ComponentBase<OnDestroyHook> {
public:
    std::function<void()> hook;

protected:
    void OnDestroy() override
    {
        // Calling an empty std::function throws, so a component without a hook has to be let
        // through here.
        if (hook) hook();
    }
};

// Destroys a target during its Update and notes whether the target was still there.
class Destroyer final : public ComponentBase<Destroyer> {
public:
    GameObject* target = nullptr;
    bool sawTargetAfterwards = false;

protected:
    void Update(float) override
    {
        if (!target) return;
        Object::Destroy(*target);
        // Path() can still be called on the target because Destroy only marks it; the memory lasts
        // until the frame ends. Find already passes over it, so the flag is true only if both hold
        // in the same frame.
        sawTargetAfterwards = Engine::Current().Find(target->Path()) == nullptr && target->destroyRequested();
        // The object is freed at the end of this frame. Without the reset, the next Update would
        // use a dangling pointer.
        target = nullptr;
    }
};

// Each of the probes named by tag saw OnDestroy exactly once.
void ExpectEachDestroyedOnce(const Journal& j, std::initializer_list<const char*> tags)
{
    // A count of exactly one catches both a missed and a repeated OnDestroy; the streamed tag
    // names the probe that failed.
    for (const char* tag : tags) EXPECT_EQ(enginetest::Only(j, std::string(tag) + ".OnDestroy").size(), 1u) << tag;
}
} // namespace

TEST(Destroy, TakesEffectAtTheEndOfTheFrameWithTheChildren)
{
    Journal j;
    Engine e({}, {});
    auto& parent = ProbedObject(j, "parent");
    auto& child = ProbedObject(j, "child", &parent);
    // Follows the child although only the parent is destroyed, so an empty handle proves that the
    // child went along.
    Handle<GameObject> childHandle(&child);
    auto& d = GameObject::Create("d").AddComponent<Destroyer>();
    d.target = &parent;
    e.Step(kStep);
    // Clears the lines of the frame in which the two died, so the empty journal after the next
    // frame means that no hook reaches them any more.
    j.clear();

    EXPECT_FALSE(childHandle);
    EXPECT_TRUE(d.sawTargetAfterwards); // still in memory, no longer found
    // The one root left is "d", the object that carries the Destroyer.
    EXPECT_EQ(e.RootObjects().size(), 1u);
    e.Step(kStep);
    EXPECT_TRUE(j.empty());
}

TEST(Destroy, HooksRunDisableThenDestroyForEveryObjectOfTheTree)
{
    Journal j;
    Engine e({}, {});
    auto& parent = ProbedObject(j, "parent");
    auto& child = ProbedObject(j, "child", &parent);
    auto& hidden = GameObject::Create("hidden", &parent);
    // Must come before AddComponent: a probe attached to a shown object would wake at once and
    // then be owed OnDisable and OnDestroy.
    hidden.SetActive(false);
    hidden.AddComponent<Probe>(j, "hidden"); // never awoke: no hooks
    e.Step(kStep);
    j.clear();

    Object::Destroy(parent);
    e.Step(kStep);
    // Both updates come first because the request waits for the end of the frame. Then each object
    // finishes its pair of hooks before the next one begins, parent ahead of child.
    EXPECT_EQ(j, (Journal{"parent.Update", "child.Update", "parent.OnDisable", "parent.OnDestroy", "child.OnDisable", "child.OnDestroy"}));
}

TEST(Destroy, AParentAndItsChildInTheSameFrameAreEachDestroyedOnce)
{
    for (bool childFirst : {true, false}) {
        SCOPED_TRACE(childFirst ? "child first" : "parent first");
        Journal j;
        // Each pass has its own engine and journal, so nothing carries over from one order to the
        // other.
        Engine e({}, {});
        auto& parent = ProbedObject(j, "parent");
        auto& child = ProbedObject(j, "child", &parent);
        e.Step(kStep);
        j.clear();
        if (childFirst) Object::Destroy(child);
        Object::Destroy(parent);
        // A repeated request for the same object must not queue it twice. The child is covered
        // too, since it is asked for by name and also goes with its parent.
        Object::Destroy(parent);
        if (!childFirst) Object::Destroy(child);
        e.Step(kStep);
        ExpectEachDestroyedOnce(j, {"parent", "child"});
        EXPECT_TRUE(e.RootObjects().empty());
    }
}

TEST(Destroy, OnDestroyMayDestroyOtherObjectsInTheSameFlush)
{
    Journal j;
    Engine e({}, {});
    auto& first = GameObject::Create("first");
    auto& second = ProbedObject(j, "second");
    auto& child = ProbedObject(j, "child", &first);
    auto& hook = first.AddComponent<OnDestroyHook>();
    // Runs inside the flush at the end of the frame, while "first" is already being destroyed. It
    // captures by reference, so the locals it names must outlive that Step.
    hook.hook = [&] {
        // A new root requested during the flush. It must be gone after the same Step, so the flush
        // has to take up requests that arrive while it works.
        Object::Destroy(second);
        Object::Destroy(child); // already going with its parent
        // The object asks for its own destruction from its own OnDestroy; this must not start the
        // hook again.
        Object::Destroy(first);
    };
    e.Step(kStep);
    j.clear();

    Object::Destroy(first);
    e.Step(kStep);
    // "first" carries no probe and so is not listed; the empty root list shows that it went.
    ExpectEachDestroyedOnce(j, {"child", "second"});
    EXPECT_TRUE(e.RootObjects().empty());
}

TEST(Destroy, ObjectsMadeByOnDestroyUnderTheDyingObjectGoWithIt)
{
    Journal j;
    Engine e({}, {});
    auto& dying = GameObject::Create("dying");
    auto& hook = dying.AddComponent<OnDestroyHook>();
    // Adds a child to an object whose destruction has already begun, after the point where a list
    // of its children could have been taken.
    hook.hook = [&] { GameObject::Create("late", &dying).AddComponent<Probe>(j, "late"); };
    e.Step(kStep);
    Object::Destroy(dying);
    e.Step(kStep);
    e.Step(kStep); // a late child left among the live components would be updated here
    EXPECT_EQ(enginetest::Only(j, "late.Update"), Journal{});
    EXPECT_TRUE(e.RootObjects().empty());
}

TEST(Destroy, HandlesToDestroyedComponentsResolveToNull)
{
    Engine e({}, {});
    auto& o = GameObject::Create("o");
    // Points at a component, not at the object, and yet must turn null when only the object is
    // destroyed.
    Handle<Probe> probe(&o.AddComponent<Probe>());
    EXPECT_TRUE(probe);
    Object::Destroy(o);
    EXPECT_TRUE(probe); // until the end of the frame
    e.Step(kStep);
    EXPECT_FALSE(probe);
    EXPECT_EQ(probe.Get(), nullptr);
}

TEST(Destroy, ManyObjectsInOneFrameLeaveTheSurvivorsInTheirOrder)
{
    Engine e({}, {});
    auto& list = GameObject::Create("list");
    auto& other = GameObject::Create("other");
    for (int i = 0; i < 10; ++i) {
        auto& item = GameObject::Create("item" + std::to_string(i), &list);
        GameObject::Create("label", &item);
    }
    // Every odd item; one grandchild of a dying item and one of a surviving item; a root.
    for (int i = 1; i < 10; i += 2) Object::Destroy(list.Child(static_cast<std::size_t>(i)));
    // The indices still count the marked items: this is the label of item3, which is dying, and
    // the next line takes the label of item4, which survives.
    Object::Destroy(list.Child(3).Child(0));
    Object::Destroy(list.Child(4).Child(0));
    Object::Destroy(other);
    e.Step(kStep);
    std::vector<std::string> names;
    for (const auto& item : list.children()) names.push_back(item->name());
    EXPECT_EQ(names, (std::vector<std::string>{"item0", "item2", "item4", "item6", "item8"}));
    // After the flush the indices have closed up: 2 is now item4, which lost its label, and 1 is
    // item2, which kept its own.
    EXPECT_EQ(list.Child(2).childCount(), 0u);
    EXPECT_EQ(list.Child(1).childCount(), 1u);
    ASSERT_EQ(e.RootObjects().size(), 1u);
    EXPECT_EQ(e.RootObjects()[0], &list);
}
