// Event channels: how views, components and managers notify each other without holding
// references to one another.
//
// A subscriber is a (receiver, handler) pair; two pairs are equal when both parts are, so a
// handler is unsubscribed with a newly made pair. The subscriber list is copy-on-write: a
// change builds a new list and swaps it in with a compare-and-swap, so a raise keeps calling
// the list it read at its start, and a handler that (un)subscribes affects only later raises.
//
// A receiver holds its subscriptions as connections, which unsubscribe when it goes:
//
//   connections_.Add(UserWebManager::LoginStart_Event.Connect<&MainView::UserWebManager_LoginStart_Event>(this));
//
// The channels are statics in name only: each engine keeps its own subscribers of every channel
// (see engine::ChannelSlots), so engines side by side in one process never hear each other.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/events/ChannelSlots.h"
#include "game/common/Payload.h"
#include "game/common/PayloadView.h"

namespace game {

class CustomEvent {
public:
    using Invoker = void (*)(void* receiver, const Payload* payload);
    struct Subscriber {
        void* receiver = nullptr;
        Invoker invoke = nullptr;
        friend bool operator==(const Subscriber&, const Subscriber&) = default;
    };
    using List = std::vector<Subscriber>;

    CustomEvent()
        : list_(std::make_shared<const List>())
        , raised_(list_.load())
    {
    }

    template <auto Handler, class T>
    void Subscribe(T* receiver)
    {
        Add(Make<Handler>(receiver));
    }

    // Removes the last equal pair; nothing when there is none.
    template <auto Handler, class T>
    void Unsubscribe(T* receiver)
    {
        Remove(Make<Handler>(receiver));
    }

    // Appends the pair to the end of the list.
    void Add(const Subscriber& s)
    {
        Change([&s](List& list) { list.push_back(s); });
    }
    // Removes the last pair equal to s; nothing when there is none.
    void Remove(const Subscriber& s)
    {
        Change([&s](List& list) {
            for (auto it = list.rbegin(); it != list.rend(); ++it)
                if (*it == s) {
                    list.erase(std::next(it).base());
                    return;
                }
        });
    }

    // The pair of a receiver and one of its handlers.
    template <auto Handler, class T>
    static Subscriber Make(T* receiver)
    {
        return {static_cast<void*>(receiver), [](void* r, const Payload* p) { (static_cast<T*>(r)->*Handler)(p); }};
    }

    // The list as it is now, from any thread.
    std::shared_ptr<const List> Read() const { return list_.load(std::memory_order_acquire); }

    // One raise on the thread that raises (the main thread): visit(list) calls the subscribers.
    // The list read by the last raise is kept and read again while no change has come since, so
    // a raise touches neither the list's lock nor its reference count. A raise from inside a
    // handler that meets a newer list keeps the older one alive until the outermost raise is over.
    template <class Visit>
    void Raise(Visit&& visit) const
    {
        const List& list = BeginRaise();
        try {
            visit(list);
        } catch (...) {
            EndRaise();
            throw;
        }
        EndRaise();
    }

private:
    const List& BeginRaise() const
    {
        ++raiseDepth_;
        if (version_.load(std::memory_order_acquire) != raisedVersion_) [[unlikely]]
            Refresh();
        return *raised_;
    }
    void EndRaise() const
    {
        if (--raiseDepth_ == 0 && retired_) [[unlikely]] {
            stillRaising_.clear();
            retired_ = false;
        }
    }
    // Out of line: a raise with nothing changed stays a few instructions long.
    [[gnu::noinline]] void Refresh() const
    {
        const std::uint64_t version = version_.load(std::memory_order_acquire);
        if (raiseDepth_ > 1) {
            stillRaising_.push_back(std::move(raised_));
            retired_ = true;
        }
        raised_ = list_.load(std::memory_order_acquire);
        raisedVersion_ = version;
    }

    template <class F>
    void Change(F&& edit)
    {
        std::shared_ptr<const List> current = list_.load(std::memory_order_acquire);
        for (;;) {
            auto next = std::make_shared<List>(*current);
            edit(*next);
            std::shared_ptr<const List> replacement = std::move(next);
            if (list_.compare_exchange_weak(current, replacement, std::memory_order_acq_rel)) break;
        }
        // After the swap: a raise that sees the new version finds the new list (or a newer one).
        version_.fetch_add(1, std::memory_order_acq_rel);
    }

    std::atomic<std::shared_ptr<const List>> list_;
    std::atomic<std::uint64_t> version_{0};
    // The raising thread's own: the list of the last raise and the version it was read at.
    mutable std::shared_ptr<const List> raised_;
    mutable std::uint64_t raisedVersion_ = 0;
    mutable int raiseDepth_ = 0;
    mutable bool retired_ = false; // stillRaising_ holds lists
    mutable std::vector<std::shared_ptr<const List>> stillRaising_;
};

// One subscription held as an object: it unsubscribes its pair (the last equal one, as
// Unsubscribe does) when disconnected or when it goes, so an owner that holds its connections
// can not leave a handler behind. Moving hands the subscription over.
class Connection {
public:
    Connection() = default;
    // Shares the event: a connection that outlives the engine of its channel still disconnects.
    Connection(std::shared_ptr<CustomEvent> event, const CustomEvent::Subscriber& subscriber)
        : event_(std::move(event))
        , subscriber_(subscriber)
    {
    }
    Connection(Connection&& other) noexcept
        : event_(std::move(other.event_))
        , subscriber_(other.subscriber_)
    {
    }
    Connection& operator=(Connection&& other) noexcept
    {
        if (this != &other) {
            Disconnect();
            event_ = std::move(other.event_);
            subscriber_ = other.subscriber_;
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    bool connected() const { return event_ != nullptr; }
    void Disconnect()
    {
        if (event_) std::exchange(event_, nullptr)->Remove(subscriber_);
    }

private:
    std::shared_ptr<CustomEvent> event_;
    CustomEvent::Subscriber subscriber_;
};

// The connections of one owner, disconnected together (in the order they were made) when the
// owner says so or goes. A copy of the owner (a component copied from a template) starts with
// none: it has subscribed to nothing yet.
class Connections {
public:
    Connections() = default;
    Connections(const Connections&) {}
    Connections& operator=(const Connections&) { return *this; }
    Connections(Connections&&) = default;
    Connections& operator=(Connections&&) = default;
    ~Connections() { DisconnectAll(); }

    template <class... Made>
    void Add(Made&&... connections)
    {
        (list_.push_back(std::forward<Made>(connections)), ...);
    }
    void DisconnectAll()
    {
        for (Connection& c : list_) c.Disconnect();
        list_.clear();
    }
    bool empty() const { return list_.empty(); }

private:
    std::vector<Connection> list_;
};

// A payload a raiser keeps between raises of the same values, with what it was made from: a
// raise that repeats them (a countdown's text every frame, say) makes nothing new.
template <class Key>
struct KeptPayload {
    std::optional<Key> key;
    std::optional<Payload> payload;
};

// A channel that anyone may subscribe to and only Owner may raise. Entries, when given, are
// the layout of its payload (Maybe<T> for trailing entries a raise may leave out): raises are
// packed into exactly those types and readers check a payload with Read.
//
// Which engine's subscribers: a component receiver's own engine's; otherwise, and for raises,
// the engine current on this thread (the one whose frame is running). Code that runs in no
// engine at all shares one list of the channel's own.
template <class Owner, class... Entries>
class EventChannel {
public:
    using View = PayloadView<Entries...>;

    // The payload checked against the channel's layout.
    static View Read(const Payload* payload)
    {
        static_assert(sizeof...(Entries) > 0, "a channel without a layout has no view");
        return View(payload);
    }

    template <auto Handler, class T>
    void Subscribe(T* receiver)
    {
        EventFor(receiver).template Subscribe<Handler>(receiver);
    }
    template <auto Handler, class T>
    void Unsubscribe(T* receiver)
    {
        EventFor(receiver).template Unsubscribe<Handler>(receiver);
    }
    // Subscribes the pair and hands back the connection that unsubscribes it.
    template <auto Handler, class T>
    [[nodiscard]] Connection Connect(T* receiver)
    {
        return ConnectIn<Handler>(SlotsFor(receiver), receiver);
    }
    // The same, in the given engine's channels (null: outside every engine), for a receiver that
    // is no component but knows the engine it listens to.
    template <auto Handler, class T>
    [[nodiscard]] Connection Connect(engine::ChannelSlots* in, T* receiver)
    {
        return ConnectIn<Handler>(in, receiver);
    }
    bool HasSubscribers() const { return !Event().Read()->empty(); }
    std::size_t SubscriberCount() const { return Event().Read()->size(); }

private:
    friend Owner;

    template <auto Handler, class T>
    Connection ConnectIn(engine::ChannelSlots* slots, T* receiver)
    {
        std::shared_ptr<CustomEvent> event = Share(slots);
        const auto subscriber = CustomEvent::Make<Handler>(receiver);
        event->Add(subscriber);
        return Connection(std::move(event), subscriber);
    }
    template <class T>
    static engine::ChannelSlots* SlotsFor(const T* receiver)
    {
        if constexpr (std::is_base_of_v<engine::Component, T>)
            return engine::ChannelsOf(*receiver);
        else
            return engine::CurrentChannels();
    }
    template <class T>
    CustomEvent& EventFor(const T* receiver) const
    {
        return EventIn(SlotsFor(receiver));
    }
    CustomEvent& Event() const { return EventIn(engine::CurrentChannels()); }
    CustomEvent& EventIn(engine::ChannelSlots* slots) const
    {
        return slots ? slots->At<CustomEvent>(number_) : *outsideEngines_;
    }
    std::shared_ptr<CustomEvent> Share(engine::ChannelSlots* slots) const
    {
        return slots ? slots->Share<CustomEvent>(number_) : outsideEngines_;
    }

    // Calls every subscriber with no payload.
    void RaiseSignal() const
    {
        Event().Raise([](const CustomEvent::List& list) {
            for (const auto& s : list) s.invoke(s.receiver, nullptr);
        });
    }
    // Builds the payload only when someone listens, then calls every subscriber with it. On a
    // channel with a layout `make` returns the entries as a std::tuple; otherwise the Payload.
    template <class MakePayload>
    void Raise(MakePayload&& make) const
    {
        Event().Raise([&](const CustomEvent::List& list) {
            if (list.empty()) return;
            const Payload payload = Build(make);
            for (const auto& s : list) s.invoke(s.receiver, &payload);
        });
    }
    // As Raise, with the payload kept in `kept`: made again by `make` only when `key` is not
    // the one it was made for. Subscribers see the same payload object on every such raise.
    template <class Key, class MakePayload>
    void RaiseKept(KeptPayload<Key>& kept, const Key& key, MakePayload&& make) const
    {
        Event().Raise([&](const CustomEvent::List& list) {
            if (list.empty()) return;
            if (!kept.payload || kept.key != key) [[unlikely]]
                Remake(kept, key, make);
            for (const auto& s : list) s.invoke(s.receiver, &*kept.payload);
        });
    }
    // Out of line: a raise that repeats its values stays a few instructions long.
    template <class Key, class MakePayload>
    [[gnu::noinline]] static void Remake(KeptPayload<Key>& kept, const Key& key, MakePayload& make)
    {
        kept.payload.reset();
        kept.payload.emplace(Build(make));
        kept.key = key;
    }
    template <class MakePayload>
    static Payload Build(MakePayload& make)
    {
        if constexpr (sizeof...(Entries) == 0)
            return make();
        else
            return std::apply([](auto&&... values) { return View::Pack(std::forward<decltype(values)>(values)...); }, make());
    }

    // This channel's slot in every engine.
    const std::size_t number_ = engine::ChannelSlots::Draw();
    const std::shared_ptr<CustomEvent> outsideEngines_ = std::make_shared<CustomEvent>();
};

} // namespace game
