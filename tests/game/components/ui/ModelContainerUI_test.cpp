/*
 * Follows character selections from a channel to the model on display, of which there is at most
 * one. ShowcaseScene owns two detached templates, connects the showcase to SelectionSource and
 * runs a frame so that it starts. A selection then replaces the displayed copy with a new one made
 * from the template, or with nothing when the template is null. The old copy goes at the end of
 * the frame, so Select runs one before the children are counted.
 */
#include "game/components/ui/ModelContainerUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/Transform.h"
#include "fixtures/MenuWorld.h"
#include "game/components/ui/MenuComponentBuilders.h"

using namespace game;
using namespace menu_test;

namespace {

// Stands in for the selection screen: raises (identifier, model template) selections.
struct SelectionSource {
    // The channel is static and shared by the tests below, so a showcase that failed to disconnect
    // would show up in a later subscriber count.
    static inline EventChannel<SelectionSource, std::string, const engine::GameObject*> SelectChar_Event;
    static void Select(const std::string& id, const engine::GameObject* model)
    {
        SelectChar_Event.Raise([&] { return std::tuple(id, model); });
    }
};

struct ShowcaseScene : MenuWorld {
    // The scene owns the templates; the events carry plain pointers to them, so they have to
    // outlive the selections.
    std::unique_ptr<engine::GameObject> modelA = engine::GameObject::CreateDetached("MenuA");
    std::unique_ptr<engine::GameObject> modelB = engine::GameObject::CreateDetached("MenuB");
    ModelContainerUI* showcase = nullptr;

    ShowcaseScene()
    {
        // A position other than the origin, so the test can see that the copy keeps it.
        modelA->transform().SetLocalPosition({0.0f, -1.0f, 2.0f});
        showcase = &BuildModelShowcase(*canvas);
        showcase->Follow(SelectionSource::SelectChar_Event);
        Frames(1); // the showcase starts and follows the selections
    }

    engine::GameObject& Models() const { return showcase->modelContainer->gameObject(); }
    void Select(const std::string& id, const engine::GameObject* model)
    {
        SelectionSource::Select(id, model);
        Frames(1); // the replaced copy goes at the end of the frame
    }
};

} // namespace

TEST(ModelContainerUI, EverySelectionReplacesTheModelWithAFreshCopy)
{
    ShowcaseScene scene;
    scene.Select("A", scene.modelA.get());
    ASSERT_EQ(scene.Models().childCount(), 1u);
    // The copy is named after the selected identifier, not after its template, MenuA.
    EXPECT_EQ(scene.Models().Child(0).name(), "A");
    EXPECT_EQ(scene.Models().Child(0).transform().localPosition(), (engine::Vector3{0.0f, -1.0f, 2.0f}));
    const engine::ObjectId firstA = scene.Models().Child(0).instanceId();

    scene.Select("B", scene.modelB.get());
    ASSERT_EQ(scene.Models().childCount(), 1u);
    EXPECT_EQ(scene.Models().Child(0).name(), "B");

    scene.Select("A", scene.modelA.get());
    ASSERT_EQ(scene.Models().childCount(), 1u);
    EXPECT_EQ(scene.Models().Child(0).name(), "A");
    // The first copy went when B was selected, so A comes back as a new object with another id.
    EXPECT_NE(scene.Models().Child(0).instanceId(), firstA);
    EXPECT_TRUE(scene.modelA->detached());
}

TEST(ModelContainerUI, AShopTileLeavesTheShowcaseEmpty)
{
    ShowcaseScene scene;
    scene.Select("A", scene.modelA.get());
    // Without a template the old copy is still removed, and no other takes its place.
    scene.Select("", nullptr);
    EXPECT_EQ(scene.Models().childCount(), 0u);
}

TEST(ModelContainerUI, HidingAndShowingKeepsTheSameCopy)
{
    ShowcaseScene scene;
    scene.Select("A", scene.modelA.get());
    const engine::ObjectId copy = scene.Models().Child(0).instanceId();
    scene.showcase->ShowHideModel(false);
    // Hiding switches the container and leaves the copy inside, so showing needs no new selection.
    EXPECT_FALSE(scene.Models().activeSelf());
    scene.showcase->ShowHideModel(true);
    scene.Frames(1);
    EXPECT_TRUE(scene.Models().activeInHierarchy());
    ASSERT_EQ(scene.Models().childCount(), 1u);
    EXPECT_EQ(scene.Models().Child(0).instanceId(), copy);
}

TEST(ModelContainerUI, ADestroyedShowcaseStopsFollowing)
{
    ShowcaseScene scene;
    ASSERT_EQ(SelectionSource::SelectChar_Event.SubscriberCount(), 1u);
    engine::Object::Destroy(scene.showcase->gameObject());
    scene.Frames(1);
    EXPECT_EQ(SelectionSource::SelectChar_Event.SubscriberCount(), 0u);
}
