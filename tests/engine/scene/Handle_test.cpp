// Handles: null once their target is gone, never fooled by a slot or an address used again,
// safe to ask after their engine is gone, and each checked against its own engine.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

using namespace engine;

namespace {
constexpr float kStep = 1.0f / 60.0f;

class Marker final : public ComponentBase<Marker> {
public:
    int value = 0;
};

// Destroys an object of the current engine and lets the frame end.
void DestroyNow(Engine& e, GameObject& object)
{
    e.Destroy(object);
    e.Step(kStep);
}
} // namespace

TEST(Handle, AnEmptyOrNullHandleResolvesToNull)
{
    EXPECT_EQ(Handle<GameObject>().Get(), nullptr);
    EXPECT_FALSE(Handle<GameObject>(nullptr));
}

TEST(Handle, StaleAfterItsObjectAndItsComponentsAreDestroyed)
{
    Engine e({}, {});
    auto& object = e.CreateObject("object");
    auto& marker = object.AddComponent<Marker>();
    const Handle<GameObject> objectHandle(&object);
    const Handle<Marker> markerHandle(&marker);
    const Handle<Transform> transformHandle(&object.transform());
    EXPECT_EQ(objectHandle.Get(), &object);
    EXPECT_EQ(markerHandle.Get(), &marker);

    DestroyNow(e, object);

    EXPECT_EQ(objectHandle.Get(), nullptr);
    EXPECT_EQ(markerHandle.Get(), nullptr);
    EXPECT_EQ(transformHandle.Get(), nullptr);
}

TEST(Handle, ASlotTakenByANewObjectNeverResolvesAnOldHandle)
{
    Engine e({}, {});
    auto& first = e.CreateObject("first");
    const Handle<GameObject> firstHandle(&first);
    const auto firstSlot = first.slotLease().slot();
    DestroyNow(e, first);

    // The object gives its slot back last, after its components, so the next object takes it.
    auto& second = e.CreateObject("second");
    ASSERT_EQ(second.slotLease().slot().index, firstSlot.index);
    auto& marker = second.AddComponent<Marker>();

    EXPECT_EQ(firstHandle.Get(), nullptr);
    EXPECT_EQ(Handle<GameObject>(&second).Get(), &second);
    EXPECT_EQ(Handle<Marker>(&marker).Get(), &marker);
}

TEST(Handle, StaysNullThroughManyReusesOfOneSlot)
{
    Engine e({}, {});
    std::vector<Handle<GameObject>> old;
    for (int i = 0; i < 50; ++i) {
        auto& object = e.CreateObject("object");
        old.emplace_back(&object);
        DestroyNow(e, object);
    }
    auto& live = e.CreateObject("live");
    for (const auto& handle : old) EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(Handle<GameObject>(&live).Get(), &live);
}

TEST(Handle, OutlivingItsEngineResolvesToNullEvenOnceAnotherEngineRuns)
{
    Handle<GameObject> object;
    Handle<Marker> marker;
    {
        Engine e({}, {});
        auto& o = e.CreateObject("object");
        object = Handle<GameObject>(&o);
        marker = Handle<Marker>(&o.AddComponent<Marker>());
        ASSERT_TRUE(object);
    }
    EXPECT_EQ(object.Get(), nullptr);
    EXPECT_EQ(marker.Get(), nullptr);

    // The next engine hands out the same slots of a table of its own.
    Engine next({}, {});
    auto& o = next.CreateObject("object");
    o.AddComponent<Marker>();
    EXPECT_EQ(object.Get(), nullptr);
    EXPECT_EQ(marker.Get(), nullptr);
    EXPECT_EQ(Handle<GameObject>(&o).Get(), &o);
}

TEST(Handle, EachResolvesAgainstItsOwnEngineWhenTwoRunAtOnce)
{
    Engine a({}, {});
    Engine b({}, {});
    auto& inA = a.CreateObject("inA");
    auto& inB = b.CreateObject("inB");
    // Both engines' first objects: the same slot, each in its own table.
    ASSERT_EQ(inA.slotLease().slot().index, inB.slotLease().slot().index);
    const Handle<GameObject> handleA(&inA);
    const Handle<GameObject> handleB(&inB);

    DestroyNow(b, inB);
    EXPECT_EQ(handleB.Get(), nullptr);
    EXPECT_EQ(handleA.Get(), &inA);

    auto& againInB = b.CreateObject("againInB"); // takes the slot inB gave back
    EXPECT_EQ(handleA.Get(), &inA);
    EXPECT_EQ(handleB.Get(), nullptr);

    DestroyNow(a, inA);
    EXPECT_EQ(handleA.Get(), nullptr);
    EXPECT_EQ(Handle<GameObject>(&againInB).Get(), &againInB);
}

TEST(Handle, ToATemplateResolvesUntilTheTemplateIsFreed)
{
    Engine e({}, {});
    auto source = GameObject::CreateDetached("template");
    auto& child = GameObject::Create("child", source.get());
    const Handle<GameObject> childHandle(&child);
    const Handle<Marker> markerHandle(&source->AddComponent<Marker>());
    auto& copy = e.Instantiate(*source);
    EXPECT_EQ(childHandle.Get(), &child);
    EXPECT_NE(Handle<Marker>(copy.GetComponent<Marker>()).Get(), markerHandle.Get());

    source.reset();
    EXPECT_EQ(childHandle.Get(), nullptr);
    EXPECT_EQ(markerHandle.Get(), nullptr);
    EXPECT_NE(Handle<Marker>(copy.GetComponent<Marker>()).Get(), nullptr);
}
