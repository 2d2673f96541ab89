// A map that enumerates in insertion order: wallets, prices and the roster are read in the
// order they were written, and the first entry of a price map is the one shown and charged.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

namespace game {

template <class K, class V>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> entries)
    {
        for (const auto& [k, v] : entries) Set(k, v);
    }

    // Overwrites the value of an existing key in place; appends a new key at the end.
    void Set(const K& key, V value)
    {
        if (auto it = find(key); it != end())
            it->second = std::move(value);
        else
            entries_.emplace_back(key, std::move(value));
    }
    // Adds a key that is not yet present; false (nothing changed) when it is.
    bool Add(const K& key, V value)
    {
        if (contains(key)) return false;
        entries_.emplace_back(key, std::move(value));
        return true;
    }
    V& operator[](const K& key)
    {
        if (auto it = find(key); it != end()) return it->second;
        entries_.emplace_back(key, V{});
        return entries_.back().second;
    }
    const V& at(const K& key) const
    {
        if (auto it = find(key); it != end()) return it->second;
        throw std::out_of_range("OrderedMap: no such key");
    }
    V& at(const K& key)
    {
        if (auto it = find(key); it != end()) return it->second;
        throw std::out_of_range("OrderedMap: no such key");
    }
    bool contains(const K& key) const { return find(key) != end(); }
    iterator find(const K& key)
    {
        return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == key; });
    }
    const_iterator find(const K& key) const
    {
        return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == key; });
    }
    bool erase(const K& key)
    {
        auto it = find(key);
        if (it == end()) return false;
        entries_.erase(it);
        return true;
    }

    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    const value_type& front() const { return entries_.front(); }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    friend bool operator==(const OrderedMap&, const OrderedMap&) = default;

private:
    std::vector<value_type> entries_;
};

} // namespace game
