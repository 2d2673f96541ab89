// Event channels: how views, components and managers notify each other without holding
// references to one another.
//
// A subscriber is a (receiver, handler) pair; two pairs are equal when both parts are, so a
// handler is unsubscribed with a newly made pair. The subscriber list is copy-on-write: a
// change builds a new list and swaps it in with a compare-and-swap, so a raise keeps calling
// the list it read at its start, and a handler that (un)subscribes affects only later raises.
//
//   UserWebManager::LoginStart_Event.Subscribe<&MainView::UserWebManager_LoginStart_Event>(this);
#pragma once

#include <any>
#include <atomic>
#include <memory>
#include <vector>

namespace game {

// The values of one raise, captured when it was raised; absent (null) for a pure signal.
using Payload = std::vector<std::any>;

// Entry i of a payload as T; the raising class defines the layout.
template <class T>
T PayloadAt(const Payload* payload, std::size_t i)
{
    return std::any_cast<T>(payload->at(i));
}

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
    {
    }

    template <auto Handler, class T>
    void Subscribe(T* receiver)
    {
        Change([s = Make<Handler>(receiver)](List& list) { list.push_back(s); });
    }

    // Removes the last equal pair; nothing when there is none.
    template <auto Handler, class T>
    void Unsubscribe(T* receiver)
    {
        Change([s = Make<Handler>(receiver)](List& list) {
            for (auto it = list.rbegin(); it != list.rend(); ++it)
                if (*it == s) {
                    list.erase(std::next(it).base());
                    return;
                }
        });
    }

    // The list as it is now; a raise calls exactly this snapshot.
    std::shared_ptr<const List> Read() const { return list_.load(std::memory_order_acquire); }

private:
    template <auto Handler, class T>
    static Subscriber Make(T* receiver)
    {
        return {static_cast<void*>(receiver), [](void* r, const Payload* p) { (static_cast<T*>(r)->*Handler)(p); }};
    }

    template <class F>
    void Change(F&& edit)
    {
        std::shared_ptr<const List> current = list_.load(std::memory_order_acquire);
        for (;;) {
            auto next = std::make_shared<List>(*current);
            edit(*next);
            std::shared_ptr<const List> replacement = std::move(next);
            if (list_.compare_exchange_weak(current, replacement, std::memory_order_acq_rel)) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> list_;
};

// A channel that anyone may subscribe to and only Owner may raise.
template <class Owner>
class EventChannel {
public:
    template <auto Handler, class T>
    void Subscribe(T* receiver)
    {
        event_.template Subscribe<Handler>(receiver);
    }
    template <auto Handler, class T>
    void Unsubscribe(T* receiver)
    {
        event_.template Unsubscribe<Handler>(receiver);
    }
    bool HasSubscribers() const { return !event_.Read()->empty(); }
    std::size_t SubscriberCount() const { return event_.Read()->size(); }

private:
    friend Owner;

    // Calls every subscriber with no payload.
    void RaiseSignal() const
    {
        const auto list = event_.Read();
        for (const auto& s : *list) s.invoke(s.receiver, nullptr);
    }
    // Builds the payload only when someone listens, then calls every subscriber with it.
    template <class MakePayload>
    void Raise(MakePayload&& make) const
    {
        const auto list = event_.Read();
        if (list->empty()) return;
        const Payload payload = make();
        for (const auto& s : *list) s.invoke(s.receiver, &payload);
    }

    CustomEvent event_;
};

} // namespace game
