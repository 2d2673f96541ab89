#include "game/common/ManagerBase.h"

#include <gtest/gtest.h>

#include "engine/log/Log.h"

using namespace game;

namespace {

class SampleManager final : public ManagerBase<SampleManager> {
public:
    static constexpr std::string_view kObjectName = "SampleManager";
    void Initialized() override
    {
        ++initializedCalls;
        engine::Debug::Log(gameObject().name());
    }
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
    EXPECT_EQ(SampleManager::initializedCalls, 2);
}
