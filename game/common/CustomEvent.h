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
#pragma once

#include <algorithm>
#include <any>
#include <atomic>
#include <cstring>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace game {

namespace payload_detail {
// Out of line and cold, so that reading an entry inlines to a few instructions.
[[noreturn, gnu::cold, gnu::noinline]] inline void ThrowIndex(std::size_t i, std::size_t size)
{
    throw std::out_of_range("payload entry " + std::to_string(i) + " of " + std::to_string(size));
}

// One address per type, to tell plain entries apart without type information.
template <class T>
inline constexpr char kPlainKind = 0;

// Small trivially copyable values (numbers, flags, enums, pointers): std::any keeps them in its
// own buffer and destroys them with nothing, and the payload keeps a bare copy beside it too.
template <class T>
inline constexpr bool kPlain = std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(void*) && alignof(T) <= alignof(void*);
} // namespace payload_detail

// The values of one raise, captured when it was raised; absent (null) for a pure signal. The
// first few entries live inside the payload itself, so a short payload costs no allocation of
// its own (a value too big for std::any's small buffer, such as text, still makes one).
class Payload {
public:
    static constexpr std::size_t kInlineEntries = 6;

    Payload() {}
    template <class... Values>
        requires(sizeof...(Values) > 0 && (!std::is_same_v<std::remove_cvref_t<Values>, Payload> && ...))
    Payload(Values&&... values)
    {
        (Append(std::forward<Values>(values)), ...);
    }
    Payload(const Payload& other)
        : more_(other.more_)
    {
        // Only the entries in use are made: a raise pays for what it carries.
        for (std::size_t i = 0; i < std::min(other.size_, kInlineEntries); ++i) {
            new (Slot(i)) std::any(*other.Slot(i));
            plainKind_[i] = other.plainKind_[i];
            std::memcpy(plain_[i], other.plain_[i], sizeof plain_[i]);
        }
        size_ = other.size_;
        plainMask_ = other.plainMask_;
    }
    Payload& operator=(const Payload&) = delete;
    ~Payload()
    {
        // A plain entry's any destroys nothing: it is left to end with the payload, so a raise of
        // numbers and flags makes no call here.
        const std::size_t used = std::min(size_, kInlineEntries);
        if (plainMask_ == (1u << used) - 1) return;
        for (std::size_t i = 0; i < used; ++i)
            if (!(plainMask_ & (1u << i))) Slot(i)->~any();
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const std::any& at(std::size_t i) const
    {
        if (i >= size_) [[unlikely]]
            payload_detail::ThrowIndex(i, size_);
        return i < kInlineEntries ? *Slot(i) : more_[i - kInlineEntries];
    }
    const std::any& operator[](std::size_t i) const { return at(i); }
    const std::any& front() const { return at(0); }

    // Entry i when it is a plain value of type T, read without std::any; otherwise null.
    template <class T>
    const T* PlainAt(std::size_t i) const
    {
        if constexpr (payload_detail::kPlain<T>) {
            if (i < size_ && i < kInlineEntries && plainKind_[i] == &payload_detail::kPlainKind<T>)
                return std::launder(reinterpret_cast<const T*>(plain_[i]));
        }
        return nullptr;
    }

private:
    template <class Value>
    void Append(Value&& value)
    {
        using Stored = std::decay_t<Value>;
        if (size_ < kInlineEntries) {
            if constexpr (payload_detail::kPlain<Stored>) {
                new (plain_[size_]) Stored(value);
                plainKind_[size_] = &payload_detail::kPlainKind<Stored>;
                plainMask_ |= static_cast<std::uint8_t>(1u << size_);
            } else {
                plainKind_[size_] = nullptr;
            }
            new (Slot(size_)) std::any(std::forward<Value>(value));
        } else
            more_.emplace_back(std::forward<Value>(value));
        ++size_;
    }
    std::any* Slot(std::size_t i) { return std::launder(reinterpret_cast<std::any*>(inline_)) + i; }
    const std::any* Slot(std::size_t i) const { return std::launder(reinterpret_cast<const std::any*>(inline_)) + i; }

    alignas(std::any) unsigned char inline_[kInlineEntries * sizeof(std::any)];
    std::vector<std::any> more_;
    std::size_t size_ = 0;
    alignas(void*) unsigned char plain_[kInlineEntries][sizeof(void*)];
    const void* plainKind_[kInlineEntries];
    std::uint8_t plainMask_ = 0; // the inline entries that are plain
};

// Entry i of a payload as T; the raising class defines the layout.
namespace payload_detail {
template <class T>
[[gnu::noinline]] T AnyAt(const Payload* payload, std::size_t i)
{
    return std::any_cast<T>(payload->at(i));
}
} // namespace payload_detail

// Entry i of a payload as T; the raising class defines the layout. Throws std::bad_any_cast when
// the entry holds another type and std::out_of_range when there is none.
template <class T>
T PayloadAt(const Payload* payload, std::size_t i)
{
    if (const T* plain = payload->PlainAt<T>(i)) [[likely]]
        return *plain;
    return payload_detail::AnyAt<T>(payload, i);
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

    // One raise's view of the list, for the thread that raises (the main thread). The list read
    // by the last raise is kept and read again while no change has come since, so a raise
    // touches neither the list's lock nor its reference count. A raise from inside a handler
    // that meets a newer list keeps the older one alive until the outermost raise is over.
    class Raising {
    public:
        explicit Raising(const CustomEvent& event)
            : event_(event)
        {
            ++event_.raiseDepth_;
            const std::uint64_t version = event_.version_.load(std::memory_order_acquire);
            if (version != event_.raisedVersion_) {
                if (event_.raiseDepth_ > 1) event_.stillRaising_.push_back(std::move(event_.raised_));
                event_.raised_ = event_.list_.load(std::memory_order_acquire);
                event_.raisedVersion_ = version;
            }
            list_ = event_.raised_.get();
        }
        ~Raising()
        {
            if (--event_.raiseDepth_ == 0) event_.stillRaising_.clear();
        }
        Raising(const Raising&) = delete;
        Raising& operator=(const Raising&) = delete;

        const List& list() const { return *list_; }

    private:
        const CustomEvent& event_;
        const List* list_;
    };

private:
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
    mutable std::vector<std::shared_ptr<const List>> stillRaising_;
};

// One subscription held as an object: it unsubscribes its pair (the last equal one, as
// Unsubscribe does) when disconnected or when it goes, so an owner that holds its connections
// can not leave a handler behind. Moving hands the subscription over.
class Connection {
public:
    Connection() = default;
    Connection(CustomEvent& event, const CustomEvent::Subscriber& subscriber)
        : event_(&event)
        , subscriber_(subscriber)
    {
    }
    Connection(Connection&& other) noexcept
        : event_(std::exchange(other.event_, nullptr))
        , subscriber_(other.subscriber_)
    {
    }
    Connection& operator=(Connection&& other) noexcept
    {
        if (this != &other) {
            Disconnect();
            event_ = std::exchange(other.event_, nullptr);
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
    CustomEvent* event_ = nullptr;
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
    // Subscribes the pair and hands back the connection that unsubscribes it.
    template <auto Handler, class T>
    [[nodiscard]] Connection Connect(T* receiver)
    {
        const auto subscriber = CustomEvent::Make<Handler>(receiver);
        event_.Add(subscriber);
        return Connection(event_, subscriber);
    }
    bool HasSubscribers() const { return !event_.Read()->empty(); }
    std::size_t SubscriberCount() const { return event_.Read()->size(); }

private:
    friend Owner;

    // Calls every subscriber with no payload.
    void RaiseSignal() const
    {
        const CustomEvent::Raising raising(event_);
        for (const auto& s : raising.list()) s.invoke(s.receiver, nullptr);
    }
    // Builds the payload only when someone listens, then calls every subscriber with it.
    template <class MakePayload>
    void Raise(MakePayload&& make) const
    {
        const CustomEvent::Raising raising(event_);
        if (raising.list().empty()) return;
        const Payload payload = make();
        for (const auto& s : raising.list()) s.invoke(s.receiver, &payload);
    }

    CustomEvent event_;
};

} // namespace game
