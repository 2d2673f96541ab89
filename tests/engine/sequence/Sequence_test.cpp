// Timed sequences: first step at once, waits measured in game time, ending with their owner.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "../Probe.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/log/Log.h"

using namespace engine;
using enginetest::Journal;

namespace {
constexpr float kStep = 1.0f / 60.0f;

// Tags a step with the current frame number. Frame 0 means before the first step of the driver, so
// "begin@0" was written by the test's own call and not by a frame.
std::string At(const std::string& what) { return what + "@" + std::to_string(Time::frameCount()); }

// Starts sequences on request and writes each step it reaches to a journal.
class Runner final : public ComponentBase<Runner> {
public:
    // Must be set before a sequence or callback calls Note; World's constructor does so.
    Journal* journal = nullptr;
    std::function<void(Runner&)> onUpdate;
    std::function<void(Runner&)> onDestroy;

    void Note(const std::string& what) { journal->push_back(At(what)); }

    // The gap between its two tags is the length of the wait in frames.
    Sequence Waits(float seconds)
    {
        Note("begin");
        co_await WaitForSeconds{seconds};
        Note("after seconds");
    }
    Sequence AtEndOfFrameThenWait(float seconds)
    {
        co_await WaitForEndOfFrame{};
        Note("end of frame");
        co_await WaitForSeconds{seconds};
        Note("after seconds");
    }
    // It waits once more after the last tick, so Ticks(3) started in frame 1 notes frames 1, 2 and
    // 3 but ends in frame 4.
    Sequence Ticks(int count)
    {
        for (int i = 0; i < count; ++i) {
            Note("tick");
            co_await WaitForNextFrame{};
        }
    }
    Sequence Outer()
    {
        Note("outer 1");
        // Inner is started, not awaited: it runs up to its first wait and then goes on
        // independently, so Outer's own wait does not include it.
        StartSequence(Inner());
        Note("outer 2");
        co_await WaitForSeconds{0.1f};
        Note("outer 3");
    }
    Sequence Inner()
    {
        Note("inner 1");
        co_await WaitForSeconds{0.05f};
        Note("inner 2");
    }
    Sequence HidesItself()
    {
        Note("before hide");
        co_await WaitForSeconds{0.1f};
        // Hiding the owner ends its sequences, but this one is executing right now, so it runs on
        // until its next co_await.
        gameObject().SetActive(false);
        Note("same step after hide");
        co_await WaitForSeconds{0.1f};
        Note("never");
    }
    Sequence Throws()
    {
        // Waiting first makes the exception come out of a resume during a frame instead of out of
        // StartSequence.
        co_await WaitForNextFrame{};
        throw std::runtime_error("boom");
    }

protected:
    void Update(float) override
    {
        // The member is emptied before the call, so the function runs in one Update only, and it
        // may set a new onUpdate without being overwritten.
        if (onUpdate) std::exchange(onUpdate, nullptr)(*this);
    }
    void OnDestroy() override
    {
        if (onDestroy) onDestroy(*this);
    }
};

// Member order matters. The engine must exist before the driver refers to it and before Create
// makes an object. The journal comes first and is therefore destroyed last, so it outlives
// whatever still writes to it while the engine goes down.
struct World {
    Journal journal;
    Engine engine{{}, {}};
    HeadlessDriver driver{engine, kStep};
    GameObject& object = GameObject::Create("runner");
    Runner& runner = object.AddComponent<Runner>();
    World() { runner.journal = &journal; }
};
} // namespace

TEST(Sequence, TheFirstStepRunsInsideTheStarter)
{
    World w;
    // No frame is stepped here, so "begin" can only come from inside the StartSequence call.
    w.runner.StartSequence(w.runner.Waits(1.0f));
    EXPECT_EQ(w.journal, (Journal{"begin@0"}));
    EXPECT_EQ(w.engine.sequences().running(), 1u);
}

TEST(Sequence, ASecondsWaitResumesInTheFirstFrameAfterThatMuchGameTime)
{
    struct Case {
        float seconds;
        long frame;
    };
    // The expected frame is the wait times 60, rounded up: 0.02 s is 1.2 frames and resumes in
    // frame 2, 0.01 s is 0.6 and resumes in frame 1. Whole multiples such as 0.5 s must hit frame
    // 30 exactly, although 1/60 has no exact float value.
    for (const Case c : {Case{1.0f / 60.0f, 1}, Case{0.5f, 30}, Case{1.0f, 60}, Case{2.0f, 120}, Case{0.01f, 1}, Case{0.02f, 2}}) {
        SCOPED_TRACE(c.seconds);
        World w;
        w.runner.StartSequence(w.runner.Waits(c.seconds));
        // Ten frames more than the longest case needs.
        w.driver.StepFrames(130);
        EXPECT_EQ(w.journal, (Journal{"begin@0", "after seconds@" + std::to_string(c.frame)}));
    }
}

TEST(Sequence, ATwoSecondWaitFromTheEndOfAFrameResumesExactly120FramesLater)
{
    // The late starts check that game time summed over thousands of frames does not push the
    // resume a frame early or late.
    for (long startFrame : {1L, 7L, 600L, 10000L}) {
        SCOPED_TRACE(startFrame);
        World w;
        // Stops one frame short, so the next Update belongs to startFrame: for 7, six frames pass,
        // the sequence starts in the seventh and resumes in frame 127.
        w.driver.StepFrames(static_cast<int>(startFrame) - 1);
        w.runner.onUpdate = [](Runner& r) { r.StartSequence(r.AtEndOfFrameThenWait(2.0f)); };
        w.driver.StepFrames(200);
        EXPECT_EQ(w.journal, (Journal{"end of frame@" + std::to_string(startFrame), "after seconds@" + std::to_string(startFrame + 120)}));
    }
}

TEST(Sequence, AnEndOfFrameWaitResumesAfterTheRender)
{
    World w;
    w.engine.SetRenderer([&] { w.journal.push_back(At("render")); });
    // The ten-second wait lies far beyond the single frame stepped, so only the end-of-frame note
    // can appear.
    w.runner.onUpdate = [](Runner& r) { r.StartSequence(r.AtEndOfFrameThenWait(10.0f)); };
    w.driver.StepFrames(1);
    EXPECT_EQ(w.journal, (Journal{"render@1", "end of frame@1"}));
}

TEST(Sequence, ANextFrameWaitStartedDuringUpdateResumesInTheNextFrame)
{
    World w;
    w.runner.onUpdate = [](Runner& r) { r.StartSequence(r.Ticks(3)); };
    w.driver.StepFrames(5);
    // The first tick runs inside Update. If the wait could end in the same frame, "tick@1" would
    // appear twice.
    EXPECT_EQ(w.journal, (Journal{"tick@1", "tick@2", "tick@3"}));
    EXPECT_EQ(w.engine.sequences().running(), 0u);
}

TEST(Sequence, AZeroSecondWaitStartedDuringUpdateResumesInTheNextFrame)
{
    World w;
    // A wait of zero still gives up the rest of the frame; it does not fall straight through.
    w.runner.onUpdate = [](Runner& r) { r.StartSequence(r.Waits(0.0f)); };
    w.driver.StepFrames(3);
    EXPECT_EQ(w.journal, (Journal{"begin@1", "after seconds@2"}));
}

TEST(Sequence, ASequenceStartedInsideAnotherRunsItsFirstStepBeforeTheStarterContinues)
{
    World w;
    w.runner.StartSequence(w.runner.Outer());
    EXPECT_EQ(w.journal, (Journal{"outer 1@0", "inner 1@0", "outer 2@0"}));
    w.driver.StepFrames(10);
    // Both waits count from frame 0: 0.05 s is 3 frames and 0.1 s is 6.
    EXPECT_EQ(w.journal, (Journal{"outer 1@0", "inner 1@0", "outer 2@0", "inner 2@3", "outer 3@6"}));
}

TEST(Sequence, HidingTheOwnersObjectEndsItsSequences)
{
    for (bool hideParent : {false, true}) {
        SCOPED_TRACE(hideParent ? "parent hidden" : "own object hidden");
        World w;
        auto& parent = GameObject::Create("parent");
        w.object.SetParent(&parent);
        w.runner.StartSequence(w.runner.Waits(0.1f));
        // Two of the wait's six frames, so the sequence is still pending when the object is
        // hidden.
        w.driver.StepFrames(2);
        (hideParent ? parent : w.object).SetActive(false);
        (hideParent ? parent : w.object).SetActive(true); // shown again: the sequence stays ended
        // Runs well past frame 6, where the sequence would have resumed had it only been paused.
        w.driver.StepFrames(20);
        EXPECT_EQ(w.journal, (Journal{"begin@0"}));
        EXPECT_EQ(w.engine.sequences().running(), 0u);
    }
}

TEST(Sequence, ASequenceThatHidesItsOwnObjectEndsAtItsNextWait)
{
    World w;
    w.runner.StartSequence(w.runner.HidesItself());
    w.driver.StepFrames(30);
    // The first wait ends in frame 6 and the step completes even though it hides the object; the
    // second wait never returns.
    EXPECT_EQ(w.journal, (Journal{"before hide@0", "same step after hide@6"}));
    EXPECT_EQ(w.engine.sequences().running(), 0u);
}

TEST(Sequence, DestroyingTheOwnersObjectEndsItsSequences)
{
    World w;
    w.runner.StartSequence(w.runner.Waits(0.1f));
    Object::Destroy(w.object);
    w.driver.StepFrames(20);
    EXPECT_EQ(w.journal, (Journal{"begin@0"}));
    EXPECT_EQ(w.engine.sequences().running(), 0u);
}

TEST(Sequence, ASequenceStartedWhileItsObjectIsBeingDestroyedNeverResumes)
{
    World w;
    // Starts a sequence at the last moment, from within OnDestroy, when the owner is already going
    // away.
    w.runner.onDestroy = [](Runner& r) { r.StartSequence(r.Waits(0.05f)); };
    w.driver.StepFrames(1);
    Object::Destroy(w.object);
    w.driver.StepFrames(10);
    // Leaves open whether the first step was noted; only a resume after the wait is ruled out.
    for (const auto& line : w.journal) EXPECT_EQ(line.find("after seconds"), std::string::npos) << line;
    EXPECT_EQ(w.engine.sequences().running(), 0u);
}

TEST(Sequence, AHiddenObjectCannotStartASequenceAndSaysSo)
{
    World w;
    MemoryLogSink sink;
    w.engine.log().AddSink(sink);
    w.object.SetActive(false);
    w.runner.StartSequence(w.runner.Waits(0.1f));
    // An empty journal shows that not even the first step ran, though a start normally runs it at
    // once.
    EXPECT_TRUE(w.journal.empty());
    EXPECT_TRUE(sink.Contains("'runner' is not active"));
}

TEST(Sequence, AFailingSequenceIsReportedAndEnded)
{
    World w;
    MemoryLogSink sink;
    w.engine.log().AddSink(sink);
    w.runner.StartSequence(w.runner.Throws());
    // The throw comes after a one-frame wait; the further frames show that the engine keeps
    // stepping after the failure.
    w.driver.StepFrames(3);
    EXPECT_TRUE(sink.Contains("A timed sequence failed: boom"));
    EXPECT_EQ(w.engine.sequences().running(), 0u);
}
