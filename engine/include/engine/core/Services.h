// What the game reaches outside the engine (a backend client, a store), one owned instance per
// type, held by the engine that the game runs in.
//
// The engine lets its services go first when it is destroyed, before its scene is torn down, in
// the reverse order of their installation: a service with a worker thread stops it, and what the
// worker still posts to the main thread is never delivered.
#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class Services {
public:
    Services() = default;
    ~Services() { Clear(); }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // Puts an instance in place for its type; returns the one it replaces (null if none). A null
    // instance takes the type's service out.
    template <typename T>
    std::unique_ptr<T> Install(std::unique_ptr<T> instance)
    {
        std::unique_ptr<T> previous = Take<T>();
        if (instance)
            entries_.push_back(Entry{std::type_index(typeid(T)), Owned(instance.release(), [](void* p) { delete static_cast<T*>(p); })});
        return previous;
    }

    // The instance installed for the type, or null.
    template <typename T>
    T* Find() const
    {
        for (const Entry& entry : entries_)
            if (entry.type == std::type_index(typeid(T))) return static_cast<T*>(entry.instance.get());
        return nullptr;
    }

    // Takes the type's instance back out; null if none was installed.
    template <typename T>
    std::unique_ptr<T> Take()
    {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->type != std::type_index(typeid(T))) continue;
            auto* raw = static_cast<T*>(it->instance.release());
            entries_.erase(it);
            return std::unique_ptr<T>(raw);
        }
        return nullptr;
    }

    // Lets every instance go, the last installed first. An instance made while another goes
    // (a default asked for in a destructor) goes too.
    void Clear()
    {
        while (!entries_.empty()) {
            Entry last = std::move(entries_.back());
            entries_.pop_back();
            last.instance.reset();
        }
    }

private:
    using Owned = std::unique_ptr<void, void (*)(void*)>;
    struct Entry {
        std::type_index type;
        Owned instance;
    };
    std::vector<Entry> entries_;
};

} // namespace engine
