// Scenes: the build profile's registry, loading that replaces the scene, persistent objects.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "../Probe.h"
#include "engine/log/Log.h"

using namespace engine;
using enginetest::Journal;
using enginetest::Probe;
using enginetest::ProbedObject;

namespace {
constexpr float kStep = 1.0f / 60.0f;

// Checks in Awake that the builder set its field before the component woke.
class Configured final : public ComponentBase<Configured> {
public:
    int value = 0;
    // Starts at -1, which is neither the default 0 nor the 42 a builder sets, so an Awake that
    // never ran can be told from one that ran too early.
    int valueAtAwake = -1;
    bool persist = false;

protected:
    void Awake() override
    {
        valueAtAwake = value;
        // Runs in the middle of the wake pass, so the object leaves the loaded scene while that
        // scene's other roots may still be waiting to wake.
        if (persist) Object::DontDestroyOnLoad(gameObject());
    }
};

// A title scene that the test builds and an empty arena to leave it for.
BuildProfile TitleThenEmptyArena(SceneBuilder buildTitle)
{
    BuildProfile profile;
    // Title comes first and so gets index 0, the scene that Boot opens. Arena's builder makes
    // nothing, so a root found after the switch must have survived from Title.
    profile.Add("Title", std::move(buildTitle)).Add("Arena", [](Engine&) {});
    return profile;
}
} // namespace

TEST(Scenes, BuildProfileFindsScenesByNameAndBuildIndex)
{
    BuildProfile profile;
    profile.Add("Title", [](Engine&) {}).Add("Arena", [](Engine&) {});
    EXPECT_EQ(profile.size(), 2u);
    // Both lookups return a pointer to the same stored entry, so this compares identity, not
    // contents.
    EXPECT_EQ(profile.Find("Arena"), profile.At(1));
    EXPECT_EQ(profile.IndexOf("Title"), 0);
    // A missing name yields an empty optional, since any number could be mistaken for an index. At
    // answers with null on both sides of the range: 2 is one past the end, -1 is before the start.
    EXPECT_EQ(profile.IndexOf("Shop"), std::nullopt);
    EXPECT_EQ(profile.At(2), nullptr);
    EXPECT_EQ(profile.At(-1), nullptr);
}

TEST(Scenes, StartupHooksRunOnceBeforeTheFirstScene)
{
    Journal j;
    BuildProfile profile;
    profile.Add("Title", [&](Engine&) { j.push_back("Title built"); });
    Engine e({}, std::move(profile));
    e.AddStartupHook([&] { j.push_back("hook 1"); });
    e.AddStartupHook([&] { j.push_back("hook 2"); });
    e.Boot();
    // The second Boot must do nothing. Had it run again, the journal would hold the hooks and the
    // build twice.
    e.Boot();
    EXPECT_EQ(j, (Journal{"hook 1", "hook 2", "Title built"}));
    EXPECT_EQ(e.activeSceneName(), "Title");
    EXPECT_EQ(e.activeSceneIndex(), 0);
    EXPECT_TRUE(e.booted());
}

TEST(Scenes, ComponentsWakeAfterTheBuilderHasSetThemUp)
{
    Journal j;
    Configured* configured = nullptr;
    BuildProfile profile;
    profile.Add("Title", [&](Engine&) {
        auto& a = GameObject::Create("a");
        a.AddComponent<Probe>(j, "a");
        // As a child of "a", this object wakes after its parent, and "a" finishes both Awake and
        // OnEnable before "b" begins.
        GameObject::Create("b", &a).AddComponent<Probe>(j, "b");
        configured = &GameObject::Create("c").AddComponent<Configured>();
        // Set after AddComponent has returned. If AddComponent woke the component at once inside a
        // builder, Awake would have seen 0 here.
        configured->value = 42;
        j.push_back("built");
    });
    Engine e({}, std::move(profile));
    e.Boot();
    EXPECT_EQ(j, (Journal{"built", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    EXPECT_EQ(configured->valueAtAwake, 42);
}

TEST(Scenes, LoadingReplacesTheSceneAtTheEndOfTheFrame)
{
    Journal j;
    BuildProfile profile;
    profile.Add("Title", [&](Engine&) { GameObject::Create("logo").AddComponent<Probe>(j, "logo"); });
    profile.Add("Arena", [&](Engine&) { GameObject::Create("ring").AddComponent<Probe>(j, "ring"); });
    Engine e({}, std::move(profile));
    e.Boot();
    e.Step(kStep);
    // Drops the entries from booting and the first frame, Start among them, so that the journal
    // holds only the frame that switches scenes.
    j.clear();

    SceneManager::LoadScene("Arena");
    // LoadScene only files a request; Title stays active until the running frame ends.
    EXPECT_EQ(e.activeSceneName(), "Title");
    e.Step(kStep);
    // The old scene still gets its Update in the switching frame and is torn down completely
    // before the new one wakes. "ring" has no Update yet because it arrives after that part of the
    // frame.
    EXPECT_EQ(j, (Journal{"logo.Update", "logo.OnDisable", "logo.OnDestroy", "ring.Awake", "ring.OnEnable"}));
    EXPECT_EQ(e.activeSceneName(), "Arena");
    EXPECT_EQ(e.activeSceneIndex(), 1);
    EXPECT_EQ(e.Find("logo"), nullptr);
    ASSERT_NE(e.Find("ring"), nullptr);

    SceneManager::LoadScene(0);
    e.Step(kStep);
    EXPECT_EQ(e.activeSceneName(), "Title");
    // One root means that "ring" went away and "logo" was built afresh, not added beside an older
    // copy.
    EXPECT_EQ(e.RootObjects().size(), 1u);
}

TEST(Scenes, AnUnknownSceneIsReportedAndTheCurrentOneStays)
{
    BuildProfile profile;
    profile.Add("Title", [](Engine&) { GameObject::Create("logo"); });
    Engine e({}, std::move(profile));
    MemoryLogSink sink;
    e.log().AddSink(sink);
    e.Boot();
    // Neither a wrong name nor a wrong index throws. Each is logged with what was asked for, and
    // the step that follows has no scene to switch to.
    SceneManager::LoadScene("Nowhere");
    SceneManager::LoadScene(5);
    e.Step(kStep);
    EXPECT_TRUE(sink.Contains("Scene 'Nowhere' couldn't be loaded because it is not in the build profile"));
    EXPECT_TRUE(sink.Contains("build index 5"));
    EXPECT_EQ(e.activeSceneName(), "Title");
    EXPECT_NE(e.Find("logo"), nullptr);
}

TEST(Scenes, PersistentObjectsSurviveLoadsAndKeepRunning)
{
    Journal j;
    Engine e({}, TitleThenEmptyArena([&](Engine&) {
        auto& keeper = ProbedObject(j, "keeper");
        GameObject::Create("child", &keeper);
        // Only the root is marked, yet its child has to survive the load along with it.
        Object::DontDestroyOnLoad(keeper);
    }));
    e.Boot();
    EXPECT_EQ(j, (Journal{"keeper.Awake", "keeper.OnEnable"}));
    SceneManager::LoadScene("Arena");
    e.Step(kStep);
    e.Step(kStep);
    // The first step is the one in which Title leaves, the second runs in Arena. Start appears
    // once and there is no second Awake, OnDisable or OnDestroy, so the load did not touch the
    // object.
    EXPECT_EQ(j, (Journal{"keeper.Awake", "keeper.OnEnable", "keeper.Start", "keeper.Update", "keeper.Update"}));
    EXPECT_NE(e.Find("keeper/child"), nullptr);
}

TEST(Scenes, AnObjectMadePersistentInAwakeDoesNotMakeTheNextRootMissItsWake)
{
    Journal j;
    Configured* keeper = nullptr;
    Engine e({}, TitleThenEmptyArena([&](Engine&) {
        // "keeper" must be created before "next": its Awake takes it out of the scene during the
        // wake pass, and a walk by position over a shrinking list would then step over the root
        // behind it.
        keeper = &GameObject::Create("keeper").AddComponent<Configured>();
        keeper->persist = true;
        GameObject::Create("next").AddComponent<Probe>(j, "next");
    }));
    e.Boot();
    // Configured writes nothing to the journal, so these entries come from "next" alone.
    EXPECT_EQ(j, (Journal{"next.Awake", "next.OnEnable"}));
    SceneManager::LoadScene("Arena");
    e.Step(kStep);
    EXPECT_NE(e.Find("keeper"), nullptr);
    EXPECT_EQ(e.Find("next"), nullptr);
}

TEST(Scenes, ObjectsMadeWhileTheSceneUnloadsDoNotCrashTheLoad)
{
    BuildProfile profile;
    profile.Add("Title", [](Engine&) {
        // Several spawners, so that the set of roots grows repeatedly while it is being torn down.
        for (int i = 0; i < 8; ++i) GameObject::Create("spawner").AddComponent<Probe>();
    });
    profile.Add("Arena", [](Engine&) { GameObject::Create("ring"); });
    Engine e({}, std::move(profile));
    e.Boot();
    // Each spawner's OnDisable makes a new root as the scene goes away.
    struct Spawn final : ComponentBase<Spawn> {
    protected:
        void OnDisable() override { GameObject::Create("debris"); }
    };
    // Added after Boot, when the roots are already in the running scene, so OnDisable fires during
    // the unload below.
    for (GameObject* root : e.RootObjects()) root->AddComponent<Spawn>();
    // Switches within the call, with no Step needed, unlike SceneManager::LoadScene.
    e.LoadSceneNow("Arena");
    EXPECT_EQ(e.activeSceneName(), "Arena");
    // Objects born during the unload belong to the leaving scene and must not turn up in the next
    // one.
    EXPECT_EQ(e.Find("debris"), nullptr);
    EXPECT_NE(e.Find("ring"), nullptr);
}

TEST(Scenes, APersistentObjectDestroyedByALeavingSceneIsStillDestroyed)
{
    Journal j;
    GameObject* music = nullptr;
    Engine e({}, TitleThenEmptyArena([&](Engine&) {
        music = &ProbedObject(j, "music");
        Object::DontDestroyOnLoad(*music);
        struct StopsMusic final : ComponentBase<StopsMusic> {
            GameObject* target = nullptr;

        protected:
            // Runs while Title is being unloaded, so the request to destroy the persistent object
            // arrives in the middle of the load.
            void OnDestroy() override { Object::Destroy(*target); }
        };
        GameObject::Create("menu").AddComponent<StopsMusic>().target = music;
    }));
    e.Boot();
    SceneManager::LoadScene("Arena");
    e.Step(kStep);
    // Being persistent protects an object from the load, not from an explicit Destroy, and its
    // teardown must still happen exactly once.
    EXPECT_EQ(enginetest::Only(j, "music.OnDestroy").size(), 1u);
    EXPECT_EQ(e.Find("music"), nullptr);
    EXPECT_TRUE(e.RootObjects().empty());
}
