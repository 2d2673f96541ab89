// The object tree: names, paths, finding, shown/hidden state and moving between parents.
#include <gtest/gtest.h>

#include "../Probe.h"

using namespace engine;
using enginetest::Journal;
using enginetest::Probe;

TEST(GameObject, ObjectsFormATreeFoundByPathsOfNames)
{
    // Made first, as objects created without a parent join the current engine.
    Engine e({}, {});
    auto& canvas = GameObject::Create("Canvas");
    auto& panel = GameObject::Create("Panel", &canvas);
    auto& button = GameObject::Create("Button", &panel);
    EXPECT_EQ(button.parent(), &panel);
    EXPECT_EQ(canvas.childCount(), 1u);
    EXPECT_EQ(&canvas.Child(0), &panel);
    EXPECT_EQ(button.Path(), "Canvas/Panel/Button");
    EXPECT_EQ(canvas.Find("Panel/Button"), &button);
    EXPECT_EQ(e.Find("Canvas/Panel/Button"), &button);
    EXPECT_EQ(e.Find("Canvas"), &canvas);
    EXPECT_EQ(e.Find("Canvas/Missing"), nullptr);
    // An engine's paths start at a root object, and Panel is a child of Canvas.
    EXPECT_EQ(e.Find("Panel"), nullptr);
    button.SetName("Play");
    EXPECT_EQ(e.Find("Canvas/Panel/Play"), &button);
}

TEST(GameObject, ActiveInHierarchyNeedsEveryAncestorShown)
{
    Engine e({}, {});
    auto& root = GameObject::Create("root");
    auto& child = GameObject::Create("child", &root);
    EXPECT_TRUE(child.activeInHierarchy());
    root.SetActive(false);
    // Hiding the root leaves the child's own flag alone; what changes is the answer for the whole
    // chain.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    child.SetActive(false);
    root.SetActive(true);
    // The root is shown again, but the child's own flag is now off.
    EXPECT_FALSE(child.activeInHierarchy());
}

TEST(GameObject, MovingUnderAHiddenParentDisablesAndBackEnables)
{
    Journal j;
    Engine e({}, {});
    auto& hidden = GameObject::Create("hidden");
    hidden.SetActive(false);
    auto& o = GameObject::Create("o");
    o.AddComponent<Probe>(j, "p");
    o.transform().SetLocalPosition({1, 2, 3});
    // Drops the calls made while the probe was added, so what follows comes from the moves alone.
    j.clear();

    o.SetParent(&hidden);
    EXPECT_EQ(o.parent(), &hidden);
    EXPECT_EQ(o.transform().localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(j, (Journal{"p.OnDisable"}));
    EXPECT_EQ(e.RootObjects().size(), 1u);

    o.SetParent(nullptr);
    // Awake is not repeated on the way back, and Start is missing because no frame is stepped.
    EXPECT_EQ(j, (Journal{"p.OnDisable", "p.OnEnable"}));
    EXPECT_EQ(e.RootObjects().size(), 2u);
    EXPECT_EQ(hidden.childCount(), 0u);
}

TEST(GameObject, ComponentsInChildrenAreFoundDepthFirst)
{
    Engine e({}, {});
    auto& root = GameObject::Create("root");
    auto& a = GameObject::Create("a", &root);
    auto& b = GameObject::Create("b", &root);
    auto& inA = GameObject::Create("deep", &a).AddComponent<Probe>();
    b.AddComponent<Probe>();
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &inA);
    a.SetActive(false);
    // The hidden branch is passed over, so the search goes on to b; passing true takes hidden
    // objects in and finds the deep one again.
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), b.GetComponent<Probe>());
    EXPECT_EQ(root.GetComponentInChildren<Probe>(true), &inA);
}

TEST(GameObject, ChildrenOfATemplateStayOutOfTheWorld)
{
    Journal j;
    Engine e({}, {});
    // The template belongs to this pointer, not to the engine, and goes before the engine does.
    auto tmpl = GameObject::CreateDetached("tmpl");
    auto& part = GameObject::Create("part", tmpl.get());
    part.AddComponent<Probe>(j, "p");
    // A probe in the world would write Start and Update in this step.
    e.Step(1.0f / 60.0f);
    EXPECT_TRUE(part.detached());
    EXPECT_TRUE(j.empty());
    EXPECT_TRUE(e.RootObjects().empty());
}

namespace {
// A family of component types: a lookup by a base type finds every kind below it, a lookup by
// a final type finds that type only, on objects made and on their copies alike.
class Part : public Component {};
class Wheel final : public ComponentBase<Wheel, Part> {};
class Spoke final : public ComponentBase<Spoke, Part> {};
class Gear : public ComponentBase<Gear, Part> {};
// Two levels below Part, so it must answer to Gear and to Part as well as to its own type.
class SmallGear final : public ComponentBase<SmallGear, Gear> {};
} // namespace

TEST(GameObject, ComponentsAreFoundByTheirOwnTypeAndByEveryBase)
{
    Engine e({}, {});
    auto tmpl = GameObject::CreateDetached("tmpl");
    auto& made = GameObject::Create("made");
    for (GameObject* o : {tmpl.get(), &made}) {
        // Added first, which is why the lookup by Part below returns the gear and not the spoke.
        o->AddComponent<SmallGear>();
        o->AddComponent<Spoke>();
    }
    GameObject& copy = Object::Instantiate(*tmpl, nullptr);
    for (const GameObject* o : std::vector<const GameObject*>{tmpl.get(), &made, &copy}) {
        SCOPED_TRACE(o->name());
        auto* smallGear = o->GetComponent<SmallGear>();
        auto* spoke = o->GetComponent<Spoke>();
        ASSERT_NE(smallGear, nullptr);
        ASSERT_NE(spoke, nullptr);
        // Compared as Component pointers, since the two types are siblings and do not convert to
        // each other.
        EXPECT_NE(static_cast<Component*>(smallGear), static_cast<Component*>(spoke));
        EXPECT_EQ(o->GetComponent<Wheel>(), nullptr);
        EXPECT_EQ(o->GetComponent<Gear>(), smallGear);
        EXPECT_EQ(o->GetComponent<Part>(), smallGear);
        // The gear and the spoke; the transform each object also carries is not a Part.
        EXPECT_EQ(o->GetComponents<Part>().size(), 2u);
        EXPECT_EQ(o->GetComponents<Spoke>(), std::vector<Spoke*>{spoke});
        EXPECT_EQ(&o->transform(), o->GetComponent<Transform>());
    }
}
