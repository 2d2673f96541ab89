/*
 * Checks how a manager is created on first request and how long it lives. Get returns the one
 * instance belonging to an engine, by default the current one, and makes it with its own object if
 * there is none yet. That object survives scene changes but not its engine. Setup then adds what
 * the object needs to act as a full-screen layer.
 */
#include "game/common/ManagerBase.h"

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"

using namespace game;

namespace {

class SampleManager final : public ManagerBase<SampleManager> {
public:
    static constexpr std::string_view kObjectName = "SampleManager";
    void Initialized() override
    {
        ++initializedCalls;
        // Logging the name from here shows that the object already has it when Initialized runs.
        engine::Debug::Log(gameObject().name());
    }
    // Shared by all engines in the process, so a test that reads it sets it to zero first.
    static inline int initializedCalls = 0;
};

} // namespace

TEST(ManagerBase, GetCreatesOneInstanceOnAPersistentObjectNamedAfterTheClass)
{
    engine::BuildProfile profile;
    profile.Add("First", [](engine::Engine&) { engine::GameObject::Create("SceneObject"); });
    profile.Add("Second", [](engine::Engine&) {});
    engine::Engine e({}, profile);
    engine::MemoryLogSink log;
    e.log().AddSink(log);
    SampleManager::initializedCalls = 0;
    e.AddStartupHook([] { SampleManager::Get(); });
    e.Boot();

    SampleManager& first = SampleManager::Get();
    EXPECT_EQ(&first, &SampleManager::Get());
    EXPECT_EQ(SampleManager::initializedCalls, 1);
    EXPECT_EQ(first.gameObject().name(), "SampleManager");
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"SampleManager"}));

    e.LoadScene("Second");
    e.Step(0.016f);
    // The first scene's own object is gone after the load and a step, while the manager's is still
    // found.
    EXPECT_EQ(e.Find("SceneObject"), nullptr);
    EXPECT_EQ(&SampleManager::Get(), &first);
    EXPECT_NE(e.Find("SampleManager"), nullptr);
}

TEST(ManagerBase, AFreshEngineGetsAFreshInstance)
{
    SampleManager::initializedCalls = 0;
    {
        engine::Engine e({}, {});
        SampleManager::Get();
    }
    engine::Engine e({}, {});
    SampleManager::Get();
    // Two calls mean that the second engine did not reuse the instance of the one destroyed above.
    EXPECT_EQ(SampleManager::initializedCalls, 2);
}

TEST(ManagerBase, TwoEnginesAliveAtOnceEachHaveTheirOwnInstance)
{
    engine::Engine first({}, {});
    SampleManager& mine = SampleManager::Get(first);
    engine::Engine second({}, {});
    SampleManager& theirs = SampleManager::Get(); // the current engine: the second
    EXPECT_NE(&mine, &theirs);
    EXPECT_EQ(mine.gameObject().engine(), &first);
    EXPECT_EQ(theirs.gameObject().engine(), &second);
    // Asking for the first engine by name still finds its manager although the second is now
    // current.
    EXPECT_EQ(&SampleManager::Get(first), &mine);
    EXPECT_NE(first.Find("SampleManager"), nullptr);
    EXPECT_NE(second.Find("SampleManager"), nullptr);
}

TEST(ManagerBase, SetupTurnsTheObjectIntoAFullScreenLayer)
{
    engine::Engine e({}, {});
    SampleManager& manager = SampleManager::Get();
    manager.Setup({1080.0f, 1920.0f});
    const auto* canvas = manager.GetComponent<engine::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode, engine::ui::RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(canvas->sortingOrder, 1000);
    EXPECT_NE(manager.GetComponent<engine::ui::GraphicRaycaster>(), nullptr);
    const auto* scaler = manager.GetComponent<engine::ui::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->referenceResolution, (engine::Vector2{1080.0f, 1920.0f}));
    EXPECT_EQ(scaler->screenMatchMode, engine::ui::ScreenMatchMode::Expand);
}
