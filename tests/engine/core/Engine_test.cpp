// The frame: its steps in their written order, and the game clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "../Probe.h"
#include "engine/core/HeadlessDriver.h"

using namespace engine;
using enginetest::Journal;

namespace {
// One frame at 60 a second, about 0.0167 s. That is short of the 0.02 s a fixed step needs, so
// none falls due in the first frame and one does in the second (0.0333 s).
constexpr float kStep = 1.0f / 60.0f;

// Added during the first Update of Stages, so that its Start falls in the second frame and shows
// where starts come among the other steps.
class Late final : public ComponentBase<Late> {
public:
    Journal* journal = nullptr;

protected:
    void Start() override { journal->push_back("start"); }
};

// Takes part in each stage of its second frame; the first frame sets the stages up.
class Stages final : public ComponentBase<Stages> {
public:
    Journal* journal = nullptr;
    GameObject* mover = nullptr;

    Sequence Seconds()
    {
        co_await WaitForSeconds{kStep};
        journal->push_back("sequence seconds");
    }
    Sequence EndOfFrame()
    {
        co_await WaitForEndOfFrame{};
        journal->push_back("sequence end of frame");
    }

protected:
    void Start() override
    {
        // Both begin in the first frame and come due in the second: the wait lasts one step, and
        // the tween, though zero long, has not completed when the first step returns.
        StartSequence(Seconds());
        Tweens::DOMove(mover->transform(), {1, 0, 0}, 0.0f).OnComplete([this] { journal->push_back("tween"); });
    }
    void FixedUpdate(float) override { journal->push_back("fixed"); }
    void Update(float) override
    {
        if (++updates_ == 1) {
            gameObject().AddComponent<Late>().journal = journal;
            return;
        }
        journal->push_back("update");
        if (updates_ > 2) return;
        StartSequence(EndOfFrame());
        // Neither call acts at once. The journal shows the mover's OnDestroy after the render and
        // the end-of-frame sequence, and the unloading of this scene after that.
        Object::Destroy(*mover);
        SceneManager::LoadScene("next");
    }
    void OnDestroy() override { journal->push_back("scene unloaded"); }

private:
    int updates_ = 0;
};

class Mover final : public ComponentBase<Mover> {
public:
    Journal* journal = nullptr;

protected:
    void OnDestroy() override { journal->push_back("destroy"); }
};
} // namespace

TEST(Engine, AFrameRunsItsStepsInTheWrittenOrder)
{
    // Declared ahead of the engine so that it is destroyed after it: components hold its address
    // and may still write from OnDestroy while the engine goes.
    Journal j;
    BuildProfile profile;
    profile.Add("first", [&](Engine&) {
        auto& mover = GameObject::Create("mover");
        mover.AddComponent<Mover>().journal = &j;
        auto& stages = GameObject::Create("stages").AddComponent<Stages>();
        stages.journal = &j;
        stages.mover = &mover;
    });
    profile.Add("next", [&](Engine&) { j.push_back("next scene built"); });
    Engine e({}, std::move(profile));
    e.Boot();
    e.Step(kStep);
    ASSERT_EQ(j, Journal{});

    // Set after the first frame, so that a render then leaves no entry and the journal holds the
    // second frame alone.
    e.SetRenderer([&] { j.push_back("render"); });
    e.mainThreadPoster().Post([&] { j.push_back("main thread"); });
    e.Step(kStep);
    EXPECT_EQ(j, (Journal{"main thread", "fixed", "start", "update", "sequence seconds", "tween", "render", "sequence end of frame", "destroy", "scene unloaded", "next scene built"}));
    EXPECT_EQ(e.activeSceneName(), "next");
}

TEST(Engine, FixedStepsFallDueEveryFiftiethOfASecondOnceAComponentHasStarted)
{
    Journal j;
    Engine e({}, {});
    auto& probe = GameObject::Create("p").AddComponent<enginetest::Probe>(j, "p");
    e.Step(0.02f); // a fixed step falls due before the probe has started
    j.clear();
    e.Step(0.05f); // two fixed steps due
    // 0.05 s holds two steps of 0.02 s and leaves 0.01 s, which is carried over. A count of 3
    // would mean the step of the first frame had reached the probe before its Start.
    EXPECT_EQ(probe.fixedUpdates, 2);
    e.Step(0.01f); // with the 0.01 s left over, one more falls due
    EXPECT_EQ(probe.fixedUpdates, 3);
}

TEST(Engine, TheClockCountsFramesAndGameTime)
{
    Engine e({}, {});
    // A quarter and a half are exact in binary, so their sum compares equal to 0.75 without
    // rounding error.
    e.Step(0.25f);
    e.Step(0.5f);
    EXPECT_EQ(e.frameCount(), 2);
    EXPECT_DOUBLE_EQ(e.time(), 0.75);
    EXPECT_EQ(e.deltaTime(), 0.5f);
    EXPECT_EQ(Time::frameCount(), 2);
    EXPECT_DOUBLE_EQ(Time::time(), 0.75);
}

TEST(Engine, TheCurrentEngineIsTheNewestAlive)
{
    EXPECT_FALSE(Engine::HasCurrent());
    {
        Engine outer({}, {});
        EXPECT_EQ(&Engine::Current(), &outer);
        {
            Engine inner({}, {});
            EXPECT_EQ(&Engine::Current(), &inner);
        }
        EXPECT_EQ(&Engine::Current(), &outer);
    }
    EXPECT_FALSE(Engine::HasCurrent());
}

TEST(Engine, EnginesMayEndInAnyOrder)
{
    auto older = std::make_unique<Engine>(HostSettings{}, BuildProfile{});
    auto newer = std::make_unique<Engine>(HostSettings{}, BuildProfile{});
    // The older one ends first, so an engine must take itself off the list wherever it stands, not
    // just drop the newest.
    older.reset();
    EXPECT_EQ(&Engine::Current(), newer.get());
    newer.reset();
    EXPECT_FALSE(Engine::HasCurrent());
}

[[noreturn]] void ExitWithAnEngineKeptInAStatic()
{
    static Engine kept{HostSettings{}, BuildProfile{}};
    // std::exit runs no destructors of locals but does destroy statics. Code 0 says the engine was
    // still listed here; a crash while it is destroyed would end the process with another status.
    std::exit(Engine::AliveOnThisThread(&kept) ? 0 : 1);
}

TEST(Engine, AnEngineKeptInAStaticEndsCleanlyAfterItsThreadsOwnStorage)
{
    // A static outlives the thread's thread_local objects: at exit the engine still leaves its
    // thread's list of live engines without touching anything already gone.
    EXPECT_EXIT(ExitWithAnEngineKeptInAStatic(), ::testing::ExitedWithCode(0), "");
}

TEST(Engine, EachThreadHasItsOwnCurrentEngine)
{
    Engine mine({}, {});
    std::thread([&mine] {
        // Another thread's engine is never this one's.
        EXPECT_FALSE(Engine::HasCurrent());
        EXPECT_THROW(Engine::Current(), std::logic_error);
        Engine theirs({}, {});
        EXPECT_EQ(&Engine::Current(), &theirs);
        theirs.Step(kStep);
        EXPECT_EQ(Time::frameCount(), 1);
        EXPECT_EQ(mine.frameCount(), 0);
    }).join();
    EXPECT_EQ(&Engine::Current(), &mine);
    EXPECT_EQ(Time::frameCount(), 0);
}

namespace {
// Notes the frame and the clock it is told of, through the static faces.
class ClockReader final : public ComponentBase<ClockReader> {
public:
    std::vector<long> frames;
    // Owned by the test, because the reader is gone by the time the value is read. It must be set
    // before the object is destroyed, since OnDestroy writes through it.
    std::vector<double>* destroyedAt = nullptr;

protected:
    void Update(float) override { frames.push_back(Time::frameCount()); }
    void OnDestroy() override { destroyedAt->push_back(Time::time()); }
};
} // namespace

TEST(Engine, AnOlderEngineSteppingBesideANewerOneIsTheOneItsComponentsHear)
{
    auto older = std::make_unique<Engine>(HostSettings{}, BuildProfile{});
    ClockReader& reader = older->CreateObject("reader").AddComponent<ClockReader>();
    std::vector<double> destroyedAt;
    reader.destroyedAt = &destroyedAt;
    Engine newer({}, {});
    newer.Step(kStep);
    older->Step(kStep);
    older->Step(kStep);
    older->Step(kStep);
    // The newer engine has stepped once, so reading its clock would give 1, 1, 1 here.
    EXPECT_EQ(reader.frames, (std::vector<long>{1, 2, 3}));
    EXPECT_EQ(&Engine::Current(), &newer);
    older.reset();
    ASSERT_EQ(destroyedAt.size(), 1u);
    EXPECT_DOUBLE_EQ(destroyedAt[0], 3 * double(kStep)); // the older engine's clock, not the newer's
    EXPECT_EQ(&Engine::Current(), &newer);
}

TEST(Engine, AnObjectsChildrenCopiesAndDestroysBelongToItsOwnEngineWhicheverIsCurrent)
{
    Engine older({}, {});
    GameObject& parent = older.CreateObject("parent");
    Engine newer({}, {});
    // The parent decides the engine: newer is current, yet the child joins older.
    GameObject& child = GameObject::Create("child", &parent);
    EXPECT_EQ(child.engine(), &older);
    EXPECT_EQ(older.Find("parent/child"), &child);
    EXPECT_EQ(newer.Find("parent/child"), nullptr);

    GameObject& copy = Object::Instantiate(child, &parent);
    EXPECT_EQ(copy.engine(), &older);
    Object::Destroy(copy);
    // The destroy takes effect in the owning engine's step, which brings the children from two
    // back to one.
    older.Step(kStep);
    EXPECT_EQ(parent.children().size(), 1u);
}

TEST(Engine, ShuttingDownGivesEveryObjectItsDisableAndDestroy)
{
    Journal j;
    {
        Engine e({}, {});
        GameObject::Create("a").AddComponent<enginetest::Probe>(j, "a");
        auto& b = GameObject::Create("b");
        b.AddComponent<enginetest::Probe>(j, "b");
        Object::DontDestroyOnLoad(b);
        j.clear();
    }
    // No step ran, so neither probe started, yet both are disabled and then destroyed.
    EXPECT_EQ(j, (Journal{"a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy"}));
}
