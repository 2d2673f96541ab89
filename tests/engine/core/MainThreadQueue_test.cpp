// Callbacks from other threads run on the main thread during the next frame.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"

using namespace engine;

TEST(MainThreadQueue, ACallbackPostedFromAnotherThreadRunsInTheNextFrameInOrder)
{
    Engine e({}, {});
    std::vector<int> ran;
    std::thread::id ranOn;
    MainThreadPoster poster = e.mainThreadPoster();
    std::thread worker([&] {
        // i is copied into each callback, since the loop variable is long gone when the callback
        // runs. The rest is captured by reference and outlives the step.
        for (int i = 0; i < 3; ++i) poster.Post([&, i] {
            ran.push_back(i);
            ranOn = std::this_thread::get_id();
        });
    });
    // Joining first makes the count of 3 certain and shows that posting alone runs nothing; ran
    // needs no lock, because only the stepping thread touches it.
    worker.join();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(e.mainThread().pending(), 3u);
    e.Step(1.0f / 60.0f);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(MainThreadQueue, ACallbackPostedWhileDrainingWaitsForTheNextFrame)
{
    Engine e({}, {});
    int runs = 0;
    // The inner callback is posted while the queue is being drained. Running it at once would give
    // 2 after the first step, and callbacks that repost themselves could keep a frame from ending.
    e.mainThread().Post([&] {
        ++runs;
        e.mainThread().Post([&] { ++runs; });
    });
    e.Step(1.0f / 60.0f);
    EXPECT_EQ(runs, 1);
    e.Step(1.0f / 60.0f);
    EXPECT_EQ(runs, 2);
}

TEST(MainThreadQueue, PostingAfterTheEngineIsGoneIsDropped)
{
    MainThreadPoster poster;
    // A poster that was never tied to an engine refuses the callback in the same way as one whose
    // engine has ended.
    EXPECT_FALSE(poster.Post([] {}));
    bool ran = false;
    {
        Engine e({}, {});
        // The poster is copied out to outlive the engine, so the late thread holds one whose queue
        // is gone; Post must report false and not touch it.
        poster = e.mainThreadPoster();
        EXPECT_TRUE(poster.Post([] {}));
    }
    std::thread late([&] { EXPECT_FALSE(poster.Post([&] { ran = true; })); });
    late.join();
    EXPECT_FALSE(ran);
}
