/*
 * Exercises event channels, payloads and connections, first with plain receivers on static
 * channels, then with whole engines stepping side by side. Receivers append strings such as "A:7"
 * to a shared vector, and most tests compare that vector with the exact order of calls they
 * expect. The channels are static while the receivers live no longer than a test, so every
 * subscription has to be gone by the end: the fixture's TearDown removes the pairs it can name,
 * and a test that brings its own receiver removes that one itself. The engine tests rest on
 * subscriptions being kept per engine: a component joins the list of the engine it lives in,
 * another receiver that of the engine current at the time.
 */
#include "game/common/CustomEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "game/common/SubscribingComponent.h"

using namespace game;

namespace {

// Stands in for a class that raises its own channels.
struct Raiser {
    static inline EventChannel<Raiser> Data_Event;
    static inline EventChannel<Raiser> Signal_Event;
    static inline std::atomic<int> payloadsBuilt{0}; // engines on two threads raise at once

    static void RaiseData(int value)
    {
        // The payload is handed over as a function, not as a value, so a raise that nobody hears
        // can skip building it. The counter inside tells whether the function ran.
        Data_Event.Raise([&] {
            ++payloadsBuilt;
            return Payload{value, std::string("text")};
        });
    }
    static void RaiseSignal() { Signal_Event.RaiseSignal(); }
};

// Writes into a vector it does not own. The data handlers use calls without a check, so it must be
// set before the first raise. The type is an aggregate, which lets tests write {"A", &calls} and
// leave both flags false.
struct Listener {
    std::string name;
    std::vector<std::string>* calls = nullptr;
    bool unsubscribeWhenCalled = false;
    bool sawAbsentPayload = false;

    void Raiser_Data_Event(const Payload* obj)
    {
        // Entry 0 must have been stored as an int: a read as another type throws
        // std::bad_any_cast. Name "A" and entry 7 give "A:7".
        calls->push_back(name + ":" + std::to_string(PayloadAt<int>(obj, 0)));
        // Runs after the push_back, so the call that unsubscribes is itself still in the log.
        if (unsubscribeWhenCalled) Raiser::Data_Event.Unsubscribe<&Listener::Raiser_Data_Event>(this);
    }
    void Other_Handler(const Payload*) { calls->push_back(name + ":other"); }
    // The flag starts false, so a handler that was never called fails the test just as a payload
    // that is present would.
    void Raiser_Signal_Event(const Payload* obj) { sawAbsentPayload = obj == nullptr; }
};

class CustomEventTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Raiser::Data_Event.Unsubscribe<&Listener::Raiser_Data_Event>(&a);
        // Repeated on purpose: one Unsubscribe takes out one entry, and a test may have subscribed
        // this pair twice. Unsubscribing a pair that is not in the list changes nothing, so the
        // calls suit every test.
        Raiser::Data_Event.Unsubscribe<&Listener::Raiser_Data_Event>(&a);
        Raiser::Data_Event.Unsubscribe<&Listener::Raiser_Data_Event>(&b);
        Raiser::Data_Event.Unsubscribe<&Listener::Other_Handler>(&a);
        Raiser::Signal_Event.Unsubscribe<&Listener::Raiser_Signal_Event>(&a);
        // Catches a test that leaves a receiver of its own type behind, which would be called
        // through a dangling pointer by a later raise.
        ASSERT_FALSE(Raiser::Data_Event.HasSubscribers());
    }
    std::vector<std::string> calls;
    Listener a{"A", &calls};
    Listener b{"B", &calls};
};

} // namespace

TEST_F(CustomEventTest, RaiseWithoutSubscribersBuildsNoPayload)
{
    // The counter is static and other tests raise with subscribers, so it has to be reset for the
    // result not to depend on test order.
    Raiser::payloadsBuilt = 0;
    Raiser::RaiseData(1);
    EXPECT_EQ(Raiser::payloadsBuilt, 0);
}

TEST_F(CustomEventTest, SubscribersAreCalledInSubscriptionOrder)
{
    Raiser::Data_Event.Subscribe<&Listener::Raiser_Data_Event>(&a);
    Raiser::Data_Event.Subscribe<&Listener::Raiser_Data_Event>(&b);
    Raiser::RaiseData(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"A:7", "B:7"}));
}

// The list to call is settled when a raise begins. A removes itself during raise 1, yet B behind
// it is neither skipped nor called twice; raise 2 then finds B alone.
TEST_F(CustomEventTest, UnsubscribingDuringARaiseOnlyAffectsLaterRaises)
{
    a.unsubscribeWhenCalled = true;
    Raiser::Data_Event.Subscribe<&Listener::Raiser_Data_Event>(&a);
    Raiser::Data_Event.Subscribe<&Listener::Raiser_Data_Event>(&b);
    Raiser::RaiseData(1);
    Raiser::RaiseData(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"A:1", "B:1", "B:2"}));
}

TEST_F(CustomEventTest, PairsAreEqualByReceiverAndHandler)
{
    Raiser::Data_Event.Subscribe<&Listener::Raiser_Data_Event>(&a);
    Raiser::Data_Event.Subscribe<&Listener::Other_Handler>(&a);
    // Never subscribed: same handler on another receiver, another handler on the same one.
    Raiser::Data_Event.Unsubscribe<&Listener::Raiser_Data_Event>(&b);
    // Had either half of the pair been enough for a match, one of a's two entries would be gone
    // here.
    EXPECT_EQ(Raiser::Data_Event.SubscriberCount(), 2u);
    Raiser::Data_Event.Unsubscribe<&Listener::Raiser_Data_Event>(&a);
    Raiser::RaiseData(3);
    // What remains must be the other handler's entry. It does not read the payload, so the raised
    // 3 does not show.
    EXPECT_EQ(calls, (std::vector<std::string>{"A:other"}));
}

// Equal pairs are kept as separate entries, not merged: raise 1 logs A:1 twice, one entry is taken
// out, and raise 2 logs A:2 once. TearDown removes the entry that is left.
TEST_F(CustomEventTest, SubscribingTwiceCallsTwiceAndUnsubscribeRemovesOne)
{
    Raiser::Data_Event.Subscribe<&Listener::Raiser_Data_Event>(&a);
    Raiser::Data_Event.Subscribe<&Listener::Raiser_Data_Event>(&a);
    Raiser::RaiseData(1);
    Raiser::Data_Event.Unsubscribe<&Listener::Raiser_Data_Event>(&a);
    Raiser::RaiseData(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"A:1", "A:1", "A:2"}));
}

TEST_F(CustomEventTest, SignalChannelsDeliverAnAbsentPayload)
{
    Raiser::Signal_Event.Subscribe<&Listener::Raiser_Signal_Event>(&a);
    Raiser::RaiseSignal();
    EXPECT_TRUE(a.sawAbsentPayload);
}

TEST_F(CustomEventTest, PayloadEntriesAreCapturedWhenRaised)
{
    int value = 5;
    std::any captured;
    struct Keeper {
        std::any* out;
        // Copies the entry out, so the check at the end does not need the payload to exist after
        // the raise.
        void Handler(const Payload* obj) { *out = obj->at(0); }
    } keeper{&captured};
    Raiser::Data_Event.Subscribe<&Keeper::Handler>(&keeper);
    Raiser::RaiseData(value);
    value = 9;
    // The keeper is a local of a local type that TearDown cannot name, so it has to be removed
    // before the test ends.
    Raiser::Data_Event.Unsubscribe<&Keeper::Handler>(&keeper);
    EXPECT_EQ(std::any_cast<int>(captured), 5);
}

TEST_F(CustomEventTest, SubscriptionsMadeFromSeveralThreadsAtOnceAreAllKept)
{
    // Each change swaps in a list built from the one it read; a change that raced another
    // must be rebuilt, or one of the two is lost.
    constexpr int kThreads = 4;
    constexpr int kChanges = 1000;
    // Filled completely before a thread starts: subscriptions hold the listeners' addresses, and a
    // later push_back could move the elements.
    std::vector<Listener> listeners;
    for (int t = 0; t < kThreads; ++t) listeners.push_back(Listener{"T" + std::to_string(t), &calls});
    // Gives each listener a thread that applies the change kChanges times. The threads capture go
    // and their listener by reference, which holds because they are joined before this function
    // returns.
    const auto together = [&](auto change) {
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (Listener& listener : listeners)
            threads.emplace_back([&go, &listener, change] {
                while (!go.load()) std::this_thread::yield();
                for (int i = 0; i < kChanges; ++i) change(listener);
            });
        // Opened once every thread exists. Without this gate the first threads could finish before
        // the last ones start, and few changes would overlap.
        go = true;
        for (auto& thread : threads) thread.join();
    };

    together([](Listener& l) { Raiser::Data_Event.Subscribe<&Listener::Raiser_Data_Event>(&l); });
    // 4 threads with 1000 changes make 4000 entries; a lost change shows as a smaller count.
    EXPECT_EQ(Raiser::Data_Event.SubscriberCount(), static_cast<std::size_t>(kThreads * kChanges));
    // Raised after the threads are joined, since the handlers push into one vector without a lock.
    Raiser::RaiseData(1);
    std::map<std::string, int> perListener;
    for (const auto& call : calls) ++perListener[call];
    // One raise logs "T0:1" a thousand times, and likewise for the others. Counting by name also
    // catches an entry lost by one listener and doubled for another, which the total would hide.
    for (const Listener& l : listeners) EXPECT_EQ(perListener[l.name + ":1"], kChanges) << l.name;

    // Removal runs the same race, and it must end at exactly zero, because TearDown does not know
    // these listeners.
    together([](Listener& l) { Raiser::Data_Event.Unsubscribe<&Listener::Raiser_Data_Event>(&l); });
    EXPECT_EQ(Raiser::Data_Event.SubscriberCount(), 0u);
}

namespace {
// Subscribes B and raises the same channel again from inside its first call.
struct Reraiser {
    Listener* late = nullptr;
    std::vector<std::string>* calls = nullptr;
    // Counts calls and is never reset, so after the first call this receiver just logs, in later
    // raises too.
    int depth = 0;
    void Raiser_Data_Event(const Payload* obj)
    {
        const int value = PayloadAt<int>(obj, 0);
        calls->push_back("R:" + std::to_string(value));
        // Ends the recursion: the raise below calls this handler again, and that inner call
        // returns here with depth already at 1.
        if (depth++ > 0) return;
        // Has to come before the nested raise for B to be in the list which that raise uses.
        Raiser::Data_Event.Subscribe<&Listener::Raiser_Data_Event>(late);
        Raiser::RaiseData(value + 1);
    }
};
} // namespace

TEST_F(CustomEventTest, ARaiseInsideAHandlerSeesTheNewListWhileTheOuterRaiseKeepsItsOwn)
{
    Reraiser r{&b, &calls};
    Raiser::Data_Event.Subscribe<&Reraiser::Raiser_Data_Event>(&r);
    Raiser::Data_Event.Subscribe<&Listener::Raiser_Data_Event>(&a);
    Raiser::RaiseData(1);
    // Inner raise: R (returns at once), A, then the new B; the outer raise goes on with A only.
    EXPECT_EQ(calls, (std::vector<std::string>{"R:1", "R:2", "A:2", "B:2", "A:1"}));
    calls.clear();
    // Depth is 2 by now, so R logs and returns, and one raise walks the settled list R, A, B.
    Raiser::RaiseData(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"R:5", "A:5", "B:5"}));
    // r is a local that TearDown cannot name, so its entry is removed here.
    Raiser::Data_Event.Unsubscribe<&Reraiser::Raiser_Data_Event>(&r);
}

TEST(Payload, HoldsLongListsInOrderAndRefusesEntriesPastItsEnd)
{
    // The first eight entries equal their own index, so the loop below finds a swapped or lost
    // entry by comparing it with i.
    const Payload payload{0, 1, 2, 3, 4, 5, 6, 7, std::string("eight"), true};
    ASSERT_EQ(payload.size(), 10u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(PayloadAt<int>(&payload, static_cast<std::size_t>(i)), i);
    EXPECT_EQ(PayloadAt<std::string>(&payload, 8), "eight");
    EXPECT_TRUE(PayloadAt<bool>(&payload, 9));
    EXPECT_THROW(payload.at(10), std::out_of_range);
    const Payload copy = payload;
    EXPECT_EQ(PayloadAt<std::string>(&copy, 8), "eight");
    EXPECT_TRUE(Payload{}.empty());
}

// A receiver holding its subscription as an object: it can not outlive it.
struct Holder {
    // Declared before connections and therefore destroyed after it, so the channel lets go of the
    // listener while the listener still exists.
    Listener listener;
    Connections connections;
    explicit Holder(std::vector<std::string>* calls)
        : listener{"H", calls}
    {
        // Connects the address of this very object's listener. A copied Holder must therefore not
        // take over the connection, since it would stand for the original's listener.
        connections.Add(Raiser::Data_Event.Connect<&Listener::Raiser_Data_Event>(&listener));
    }
};

TEST_F(CustomEventTest, AConnectionUnsubscribesWhenItsOwnerGoes)
{
    Raiser::Data_Event.Subscribe<&Listener::Raiser_Data_Event>(&a);
    {
        // Connected between a and b so that its place in the order shows: raise 1 gives A, H, B.
        // Leaving the block removes H alone; b was subscribed in the same block without a
        // connection and stays.
        Holder holder(&calls);
        Raiser::Data_Event.Subscribe<&Listener::Raiser_Data_Event>(&b);
        Raiser::RaiseData(1);
    }
    Raiser::RaiseData(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"A:1", "H:1", "B:1", "A:2", "B:2"}));
}

TEST_F(CustomEventTest, AConnectionRemovesTheLastEqualPairOnceAndMovesOver)
{
    Connection first = Raiser::Data_Event.Connect<&Listener::Raiser_Data_Event>(&a);
    Raiser::Data_Event.Subscribe<&Listener::Raiser_Data_Event>(&b);
    Connection second = Raiser::Data_Event.Connect<&Listener::Raiser_Data_Event>(&a);
    // The pairs are equal: the first connection's disconnect removes the last one, as an
    // unsubscribe with the same pair would, and a second disconnect does nothing.
    first.Disconnect();
    first.Disconnect();
    Raiser::RaiseData(1);
    // The list was A, B, A. Had the disconnect taken out the first A, the calls would read B:1,
    // A:1; had the second disconnect removed another pair, A would be missing.
    EXPECT_EQ(calls, (std::vector<std::string>{"A:1", "B:1"}));

    Connection moved = std::move(second);
    // The source of a move has to let go of its subscription, or two objects would each remove an
    // entry for the one that was made.
    EXPECT_FALSE(second.connected());
    EXPECT_TRUE(moved.connected());
    // Assigning over a live connection ends the subscription it held, so B alone hears the next
    // raise.
    moved = Connection();
    calls.clear();
    Raiser::RaiseData(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"B:2"}));
}

TEST_F(CustomEventTest, ACopiedOwnerStartsWithoutSubscriptionsAndDisconnectingDuringARaiseOnlyAffectsLaterRaises)
{
    struct Stopper {
        // Used without a check, so it must be set before the first raise; it may still be null
        // while the stopper subscribes.
        Connections* stop = nullptr;
        void Raiser_Data_Event(const Payload*) { stop->DisconnectAll(); }
    } stopper;
    Connection first = Raiser::Data_Event.Connect<&Stopper::Raiser_Data_Event>(&stopper);
    Holder holder(&calls);
    stopper.stop = &holder.connections;
    Holder copy = holder; // the copy's connections start empty
    EXPECT_TRUE(copy.connections.empty());
    Raiser::RaiseData(1); // the stopper first: H is still called in this raise
    Raiser::RaiseData(2);
    // The copy's listener is also named H, so a copied subscription would show as a second H:1,
    // and a disconnect without effect as H:2.
    EXPECT_EQ(calls, (std::vector<std::string>{"H:1"}));
}

TEST(Payload, EachEntryReadsAlikeAsItsTypeAndAsAnAny)
{
    // Numbers, flags, enums and pointers are kept bare and get their std::any only when asked:
    // both ways of reading must agree, in a payload and in a copy made before anyone asked.
    enum class Move { Punch, Kick };
    // Const, so its address is a const int* and is read back as exactly that type.
    static const int target = 7;
    const Payload original{std::int32_t{-3}, true, Move::Kick, &target, std::string("text"), 2.5, 'c', std::int64_t{9}};
    const Payload copy = original;
    for (const Payload* payload : {&original, &copy}) {
        EXPECT_EQ(PayloadAt<std::int32_t>(payload, 0), -3);
        EXPECT_EQ(std::any_cast<std::int32_t>(payload->at(0)), -3);
        EXPECT_TRUE(PayloadAt<bool>(payload, 1));
        EXPECT_TRUE(std::any_cast<bool>(payload->at(1)));
        EXPECT_EQ(PayloadAt<Move>(payload, 2), Move::Kick);
        EXPECT_EQ(std::any_cast<Move>((*payload)[2]), Move::Kick);
        EXPECT_EQ(PayloadAt<const int*>(payload, 3), &target);
        EXPECT_EQ(std::any_cast<const int*>(payload->at(3)), &target);
        EXPECT_EQ(PayloadAt<std::string>(payload, 4), "text");
        EXPECT_EQ(PayloadAt<double>(payload, 5), 2.5);
        EXPECT_EQ(PayloadAt<char>(payload, 6), 'c');
        EXPECT_EQ(std::any_cast<std::int64_t>(payload->at(7)), 9);
        // Read as another type: refused, whether the entry is kept bare or not.
        EXPECT_THROW(PayloadAt<std::int64_t>(payload, 0), std::bad_any_cast);
        // No conversion takes place, not even one that would lose nothing, such as bool to int.
        EXPECT_THROW(PayloadAt<int>(payload, 1), std::bad_any_cast);
        EXPECT_THROW(PayloadAt<int>(payload, 4), std::bad_any_cast);
        EXPECT_THROW(PayloadAt<std::int32_t>(payload, 7), std::bad_any_cast);
        // Eight entries end at index 7, so this fails on the range before a type matters.
        EXPECT_THROW(PayloadAt<int>(payload, 8), std::out_of_range);
    }
}

// ---- Each engine's own subscribers ----

namespace {

// FrameRaiser ignores the frame time, so the raises per step do not depend on this value.
constexpr float kFrame = 0.02f;

// Raises Raiser's data channel with its own number every frame.
class FrameRaiser final : public engine::ComponentBase<FrameRaiser> {
public:
    int value = 0;

protected:
    // Raised from within a step, so the subscribers called are those of the engine being stepped,
    // not of the one current between frames.
    void Update(float) override { Raiser::RaiseData(value); }
};

// Hears the data channel for as long as it lives, as the game's views do.
class HeardBy final : public engine::ComponentBase<HeardBy, SubscribingComponent> {
public:
    std::string name;
    std::vector<std::string>* calls = nullptr;

    // Kept apart from construction so that name and calls can be set before a raise reaches the
    // handler, which uses calls unchecked.
    void Listen() { connections_.Add(Raiser::Data_Event.Connect<&HeardBy::Raiser_Data_Event>(this)); }
    void Raiser_Data_Event(const Payload* obj) { calls->push_back(name + ":" + std::to_string(PayloadAt<int>(obj, 0))); }
};

// Puts a raiser and a hearer on one object, so each step of the engine should log one call, such
// as "old:1". The calls vector must outlive the engine, as the hearer keeps its address.
HeardBy& AddHearer(engine::Engine& engine, std::string name, std::vector<std::string>& calls, int raises)
{
    // Copies the name, which is moved into the hearer further down.
    engine::GameObject& object = engine.CreateObject(name);
    object.AddComponent<FrameRaiser>().value = raises;
    HeardBy& hearer = object.AddComponent<HeardBy>();
    hearer.name = std::move(name);
    hearer.calls = &calls;
    hearer.Listen();
    return hearer;
}

} // namespace

TEST(EventChannelEngines, TwoEnginesSideBySideNeverHearEachOther)
{
    std::vector<std::string> calls;
    engine::Engine older({}, {});
    AddHearer(older, "old", calls, 1);
    engine::Engine newer({}, {});
    AddHearer(newer, "new", calls, 2);
    // A receiver that is not a component subscribes to the engine current now: the newer one.
    Listener plain{"plain", &calls};
    Connection plainConnection = Raiser::Data_Event.Connect<&Listener::Raiser_Data_Event>(&plain);

    // The newer engine is the current one here, yet its hearer must stay silent while the older
    // one steps.
    older.Step(kFrame);
    EXPECT_EQ(calls, (std::vector<std::string>{"old:1"}));
    calls.clear();
    newer.Step(kFrame);
    EXPECT_EQ(calls, (std::vector<std::string>{"new:2", "plain:2"}));
    EXPECT_EQ(Raiser::Data_Event.SubscriberCount(), 2u); // the newer engine's, current between frames
    EXPECT_FALSE(Raiser::Signal_Event.HasSubscribers());
}

TEST(EventChannelEngines, AComponentSubscribesInItsOwnEngineWhicheverIsCurrent)
{
    std::vector<std::string> calls;
    engine::Engine older({}, {});
    engine::GameObject& object = older.CreateObject("late");
    object.AddComponent<FrameRaiser>().value = 3;
    engine::Engine newer({}, {});
    newer.CreateObject("quiet").AddComponent<FrameRaiser>().value = 4;
    HeardBy& hearer = object.AddComponent<HeardBy>();
    hearer.name = "late";
    hearer.calls = &calls;
    hearer.Listen(); // between frames, with the newer engine current

    // This step raises 4 with nobody listening. Had the hearer joined the current engine's list,
    // the log would read late:4 here and nothing for the older engine.
    newer.Step(kFrame);
    older.Step(kFrame);
    EXPECT_EQ(calls, (std::vector<std::string>{"late:3"}));
}

TEST(EventChannelEngines, AnEnginesSubscribersGoWithIt)
{
    std::vector<std::string> calls;
    Listener left{"left", &calls};
    Connection outlives;
    {
        engine::Engine gone({}, {});
        AddHearer(gone, "gone", calls, 1);
        // Never unsubscribed, and a connection kept past the engine's end.
        Raiser::Data_Event.Subscribe<&Listener::Raiser_Data_Event>(&left);
        // The same pair a second time, so the one step below calls left twice.
        outlives = Raiser::Data_Event.Connect<&Listener::Raiser_Data_Event>(&left);
        gone.Step(kFrame);
    }
    outlives.Disconnect(); // reaches the gone engine's list, still held by the connection
    engine::Engine fresh({}, {});
    // A new engine starts with an empty list, although left was never unsubscribed from the one
    // before. The 5 raised next must therefore add nothing to the log.
    EXPECT_FALSE(Raiser::Data_Event.HasSubscribers());
    fresh.CreateObject("raiser").AddComponent<FrameRaiser>().value = 5;
    fresh.Step(kFrame);
    EXPECT_EQ(calls, (std::vector<std::string>{"gone:1", "left:1", "left:1"}));
}

TEST(EventChannelEngines, EnginesOnTwoThreadsEachHearTheirOwnRaises)
{
    // Builds, steps and destroys an engine on the calling thread. Each call writes to its own
    // vector, so no lock is needed.
    const auto play = [](int value, std::vector<std::string>& calls) {
        engine::Engine e({}, {});
        AddHearer(e, "h", calls, value);
        for (int frame = 0; frame < 200; ++frame) e.Step(kFrame);
    };
    std::vector<std::string> first;
    std::vector<std::string> second;
    std::thread other([&] { play(2, second); });
    play(1, first);
    // The second vector may be read once the thread that fills it has ended.
    other.join();
    // Both hearers are named h, so the value tells the engines apart: a single "h:2" in here, or
    // one raise missing from the 200, fails the comparison.
    EXPECT_EQ(first, std::vector<std::string>(200, "h:1"));
    EXPECT_EQ(second, std::vector<std::string>(200, "h:2"));
}

namespace {
// Raises a countdown's text as the round engine does: the payload kept while the seconds stay.
struct KeptRaiser {
    static inline EventChannel<KeptRaiser, std::string> Text_Event;
    static inline KeptPayload<int> kept;
    static inline int made = 0;
    static void Raise(int seconds)
    {
        // The seconds are the key. The function runs when the key differs from the kept one and
        // somebody listens; otherwise the kept payload is sent again or nothing is.
        Text_Event.RaiseKept(kept, seconds, [seconds] {
            ++made;
            return std::tuple(std::to_string(seconds));
        });
    }
};
struct KeptListener {
    // The address is stored for comparing payloads with each other and is not followed after the
    // call.
    std::vector<std::pair<const Payload*, std::string>> seen;
    void KeptRaiser_Text_Event(const Payload* obj)
    {
        // A payload that does not fit the layout is left out, which the test then notices as too
        // few entries.
        if (const auto text = KeptRaiser::Text_Event.Read(obj)) seen.emplace_back(obj, text.get<0>());
    }
};
} // namespace

TEST(EventChannel, AKeptPayloadIsMadeAgainOnlyWhenItsKeyChangesAndOnlyForListeners)
{
    KeptRaiser::Raise(9);
    EXPECT_EQ(KeptRaiser::made, 0) << "no listener, nothing made";

    KeptListener listener;
    Connection connection = KeptRaiser::Text_Event.Connect<&KeptListener::KeptRaiser_Text_Event>(&listener);
    for (const int seconds : {5, 5, 5, 4, 4, 5}) KeptRaiser::Raise(seconds);
    ASSERT_EQ(listener.seen.size(), 6u);
    // The run 5, 5, 5, 4, 4, 5 builds at the first 5, the first 4 and the last 5. One key is
    // remembered, so returning to 5 builds anew.
    EXPECT_EQ(KeptRaiser::made, 3);
    const std::vector<std::string> texts{"5", "5", "5", "4", "4", "5"};
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(listener.seen[i].second, texts[i]) << i;
    // Addresses are compared within one run of equal keys, where they prove reuse. Across runs
    // they would prove nothing, as a new payload may take the old one's place.
    EXPECT_EQ(listener.seen[0].first, listener.seen[2].first);
    EXPECT_EQ(listener.seen[3].first, listener.seen[4].first);
}
