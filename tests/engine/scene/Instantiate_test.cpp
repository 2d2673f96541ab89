// Copying a template: a deep copy placed under a parent, with inside references remapped.
#include <gtest/gtest.h>

#include "../Probe.h"
#include "engine/scene/ReferenceMap.h"

using namespace engine;
using enginetest::Journal;
using enginetest::Probe;

namespace {
// Holds references of each kind a game component keeps.
class Link final : public ComponentBase<Link> {
public:
    GameObject* object = nullptr;
    Probe* probe = nullptr;
    Transform* anchor = nullptr;
    int power = 0;

    // Remap takes each pointer by reference: one into the copied tree is changed to its
    // counterpart in the copy, any other is left alone. A new pointer member needs a line here, or
    // copies would go on pointing into the template. The plain number power needs none.
    void RemapReferences(const ReferenceMap& map) override
    {
        map.Remap(object);
        map.Remap(probe);
        map.Remap(anchor);
    }
};

// The root owns the whole tree; the other two only point into it and are good as long as it lives.
// Moving a Fighter keeps them valid, because the objects themselves do not move.
struct Fighter {
    std::unique_ptr<GameObject> root;
    GameObject* weapon = nullptr;
    Link* link = nullptr;
};

// fighter { Link } / weapon { Probe }
Fighter MakeTemplate(GameObject* outside, Probe* outsideProbe)
{
    Fighter f;
    f.root = GameObject::CreateDetached("fighter");
    f.root->transform().SetLocalPosition({1, 0, 0});
    f.weapon = &GameObject::Create("weapon", f.root.get());
    f.weapon->transform().SetLocalPosition({0, 2, 0});
    auto& probe = f.weapon->AddComponent<Probe>();
    f.link = &f.root->AddComponent<Link>();
    f.link->power = 7;
    // Null means "use the template's own part", so one function builds both the inside and the
    // outside case. The anchor below points inside in both.
    f.link->object = outside ? outside : f.weapon;
    f.link->probe = outsideProbe ? outsideProbe : &probe;
    f.link->anchor = &f.weapon->transform();
    return f;
}
} // namespace

TEST(Instantiate, CopiesTheTreeWithNamesSettingsAndLocalPlacementUnderTheParent)
{
    Engine e({}, {});
    auto f = MakeTemplate(nullptr, nullptr);
    auto& arena = GameObject::Create("arena");
    arena.transform().SetLocalPosition({10, 0, 0});
    // Scale and offset make local and world placement differ: local x stays 1, while world x is 10
    // + 2 * 1 = 12.
    arena.transform().SetLocalScale({2, 2, 2});

    GameObject& copy = Object::Instantiate(*f.root, &arena);
    EXPECT_EQ(copy.parent(), &arena);
    EXPECT_FALSE(copy.detached());
    EXPECT_EQ(copy.name(), "fighter");
    ASSERT_EQ(copy.childCount(), 1u);
    EXPECT_EQ(copy.Child(0).name(), "weapon");
    EXPECT_EQ(copy.transform().localPosition(), (Vector3{1, 0, 0}));
    EXPECT_EQ(copy.transform().position(), (Vector3{12, 0, 0}));
    // The transforms must be linked like the objects, and to the copy's own root, not to the
    // template's.
    EXPECT_EQ(copy.Child(0).transform().parent(), &copy.transform());
    EXPECT_EQ(copy.GetComponent<Link>()->power, 7);
    EXPECT_NE(copy.instanceId(), f.root->instanceId());
    // The template is untouched and still outside the world.
    EXPECT_EQ(f.root->childCount(), 1u);
    EXPECT_TRUE(f.root->detached());
}

TEST(Instantiate, ReferencesInsideTheTemplatePointIntoTheCopy)
{
    Engine e({}, {});
    auto f = MakeTemplate(nullptr, nullptr);
    // Without a parent the copy becomes a root. Making two shows that each gets references of its
    // own and that the first copy did not alter the template.
    GameObject& a = Object::Instantiate(*f.root);
    GameObject& b = Object::Instantiate(*f.root);
    for (GameObject* copy : {&a, &b}) {
        const Link& link = *copy->GetComponent<Link>();
        GameObject& weapon = copy->Child(0);
        EXPECT_EQ(link.object, &weapon);
        EXPECT_EQ(link.probe, weapon.GetComponent<Probe>());
        EXPECT_EQ(link.anchor, &weapon.transform());
    }
    EXPECT_NE(a.GetComponent<Link>()->probe, b.GetComponent<Link>()->probe);
}

TEST(Instantiate, ReferencesOutsideTheTemplateStayAsTheyWere)
{
    Engine e({}, {});
    auto& scoreboard = GameObject::Create("scoreboard");
    auto& outsideProbe = scoreboard.AddComponent<Probe>();
    // Both targets are live objects that are not part of the copied tree, so they have no
    // counterpart in the copy.
    auto f = MakeTemplate(&scoreboard, &outsideProbe);
    GameObject& copy = Object::Instantiate(*f.root);
    EXPECT_EQ(copy.GetComponent<Link>()->object, &scoreboard);
    EXPECT_EQ(copy.GetComponent<Link>()->probe, &outsideProbe);
}

TEST(Instantiate, TheCopyWakesAtOnceAndAHiddenPartWaitsUntilShown)
{
    Journal j;
    Engine e({}, {});
    auto tmpl = GameObject::CreateDetached("t");
    tmpl->AddComponent<Probe>(j, "root");
    auto& hidden = GameObject::Create("hidden", tmpl.get());
    hidden.AddComponent<Probe>(j, "hidden");
    // Hidden after its probe was attached, yet the probe has not woken, because the whole template
    // is outside the world.
    hidden.SetActive(false);
    e.Step(1.0f / 60.0f);
    EXPECT_TRUE(j.empty()); // templates have no lifecycle

    GameObject& copy = Object::Instantiate(*tmpl);
    // Awake and OnEnable run before Instantiate returns, with no frame needed. The hidden child's
    // own flag was copied, so its probe still waits.
    EXPECT_EQ(j, (Journal{"root.Awake", "root.OnEnable"}));
    EXPECT_FALSE(copy.Child(0).activeSelf());
    copy.Child(0).SetActive(true);
    EXPECT_EQ(j, (Journal{"root.Awake", "root.OnEnable", "hidden.Awake", "hidden.OnEnable"}));
}

TEST(Instantiate, CopiesALiveObjectToo)
{
    Engine e({}, {});
    auto& original = GameObject::Create("orb");
    auto& link = original.AddComponent<Link>();
    // Refers to the very object being copied, so the root of the tree must be remapped and not
    // just its children.
    link.object = &original;
    GameObject& copy = Object::Instantiate(original);
    EXPECT_EQ(copy.GetComponent<Link>()->object, &copy);
    // The original stays in the world beside its copy, which makes two roots.
    EXPECT_EQ(e.RootObjects().size(), 2u);
}
