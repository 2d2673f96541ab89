// The components one frame phase calls (Update or FixedUpdate), in the order they woke.
//
// The engine keeps here exactly the components that are started, enabled, active in the
// hierarchy and have a hook for the phase, so a frame visits only what it calls. Changes made
// while the phase runs count at once for the components it has not reached yet, as a check at
// each visit would: one that joins behind the one being called is called in this pass, one that
// leaves is not.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

class PhaseList {
public:
    // order is the component's wake order; a component joins at most once.
    void Add(Component& component, std::uint64_t order)
    {
        auto it = Find(order);
        if (it != entries_.end() && it->order == order) {
            // Left during this pass and back before it ended: the same place again.
            it->component = &component;
            --holes_;
            return;
        }
        entries_.insert(it, Entry{order, &component});
        ++version_;
    }

    void Remove(std::uint64_t order)
    {
        auto it = Find(order);
        if (it == entries_.end() || it->order != order || !it->component) return;
        // Left as a hole, so a pass keeps its position; closed up before the next pass.
        it->component = nullptr;
        ++holes_;
    }

    // Calls call(component) for every member in wake order, members that join or leave during
    // the pass included as described above.
    template <class Call>
    void ForEach(Call&& call)
    {
        if (passes_ == 0 && holes_ > 0) Compact();
        ++passes_;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            Component* component = entries_[i].component;
            if (!component) continue;
            const std::uint64_t order = entries_[i].order;
            const std::uint64_t version = version_;
            call(*component);
            // Joins move the entries behind them: find our place again.
            if (version_ != version) i = static_cast<std::size_t>(FindAfter(order) - entries_.begin()) - 1;
        }
        --passes_;
    }

    std::size_t size() const { return entries_.size() - holes_; }
    void Clear()
    {
        entries_.clear();
        holes_ = 0;
    }

private:
    struct Entry {
        std::uint64_t order;
        Component* component;
    };

    std::vector<Entry>::iterator Find(std::uint64_t order)
    {
        return std::lower_bound(entries_.begin(), entries_.end(), order, [](const Entry& e, std::uint64_t o) { return e.order < o; });
    }
    std::vector<Entry>::iterator FindAfter(std::uint64_t order)
    {
        return std::upper_bound(entries_.begin(), entries_.end(), order, [](std::uint64_t o, const Entry& e) { return o < e.order; });
    }
    void Compact()
    {
        std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
        holes_ = 0;
        ++version_;
    }

    std::vector<Entry> entries_; // by wake order
    std::size_t holes_ = 0;
    int passes_ = 0;
    std::uint64_t version_ = 0;
};

} // namespace engine
