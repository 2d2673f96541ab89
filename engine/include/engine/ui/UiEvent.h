// A list of listeners a widget calls back (a tap, a scroll), raised on a snapshot so that a
// listener may add or remove listeners while it runs.
//
// Two kinds of listener: a plain function, and a component's member function. Only the second
// survives Instantiate: it is copied and pointed at the copy's own component, while a plain
// function may hold pointers into the template and so stays with the original.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/ReferenceMap.h"

namespace engine::ui {

using ListenerId = std::uint64_t;

template <class... Args>
class UiEvent {
public:
    UiEvent() = default;
    // A copy keeps the component-bound listeners only (see the file comment).
    UiEvent(const UiEvent& other)
    {
        for (const Entry& e : other.entries_)
            if (e.target) entries_.push_back(e);
        nextId_ = other.nextId_;
    }
    UiEvent& operator=(const UiEvent& other)
    {
        if (this != &other) *this = UiEvent(other);
        return *this;
    }
    UiEvent(UiEvent&&) = default;
    UiEvent& operator=(UiEvent&&) = default;

    ListenerId AddListener(std::function<void(Args...)> listener)
    {
        if (!listener) return 0;
        Entry e;
        e.id = ++nextId_;
        e.call = [listener = std::move(listener)](Component*, Args... args) { listener(args...); };
        entries_.push_back(std::move(e));
        return nextId_;
    }

    // Calls target.method(args...); dropped silently once target is destroyed.
    template <class T>
        requires std::is_base_of_v<Component, T>
    ListenerId AddListener(T& target, void (T::*method)(Args...))
    {
        return AddBound(target, [method](Component* c, Args... args) { (static_cast<T*>(c)->*method)(args...); });
    }

    // Calls target.method() whatever the event carries.
    template <class T>
        requires(std::is_base_of_v<Component, T> && sizeof...(Args) > 0)
    ListenerId AddListener(T& target, void (T::*method)())
    {
        return AddBound(target, [method](Component* c, Args...) { (static_cast<T*>(c)->*method)(); });
    }

    void RemoveListener(ListenerId id)
    {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { entries_.clear(); }
    std::size_t listenerCount() const { return entries_.size(); }

    void Invoke(Args... args)
    {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            if (e.target && !liveness::IsAlive(e.targetId)) continue;
            e.call(e.target, args...);
        }
    }

    // For the owning widget's RemapReferences.
    void RemapTargets(const ReferenceMap& map)
    {
        for (Entry& e : entries_) {
            if (!e.target) continue;
            map.Remap(e.target);
            e.targetId = e.target->instanceId();
        }
    }

private:
    struct Entry {
        ListenerId id = 0;
        Component* target = nullptr; // non-owning; checked by id before each call
        ObjectId targetId = 0;
        std::function<void(Component*, Args...)> call;
    };

    ListenerId AddBound(Component& target, std::function<void(Component*, Args...)> call)
    {
        Entry e;
        e.id = ++nextId_;
        e.target = &target;
        e.targetId = target.instanceId();
        e.call = std::move(call);
        entries_.push_back(std::move(e));
        return nextId_;
    }

    std::vector<Entry> entries_;
    ListenerId nextId_ = 0;
};

} // namespace engine::ui
