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
            if (e.bound) entries_.push_back(e);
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
            Component* target = nullptr;
            if (e.bound && !(target = e.target.Get())) continue;
            e.call(target, args...);
        }
    }

    // For the owning widget's RemapReferences.
    void RemapTargets(const ReferenceMap& map)
    {
        for (Entry& e : entries_) {
            Component* target = e.bound ? e.target.Get() : nullptr;
            if (!target) continue; // a plain function, or a listener whose component is gone
            map.Remap(target);
            e.target = Handle<Component>(target);
        }
    }

private:
    struct Entry {
        ListenerId id = 0;
        bool bound = false; // to a component, and called only while it lives
        Handle<Component> target;
        std::function<void(Component*, Args...)> call;
    };

    ListenerId AddBound(Component& target, std::function<void(Component*, Args...)> call)
    {
        Entry e;
        e.id = ++nextId_;
        e.bound = true;
        e.target = Handle<Component>(&target);
        e.call = std::move(call);
        entries_.push_back(std::move(e));
        return nextId_;
    }

    std::vector<Entry> entries_;
    ListenerId nextId_ = 0;
};

} // namespace engine::ui
