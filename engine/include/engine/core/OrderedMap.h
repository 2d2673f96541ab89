// A small map that enumerates its keys in insertion order: wallets, prices and rosters are read
// in the order they were written, and the first entry of a price map is the one shown and charged.
//
// Look-ups are linear, which suits the handful of entries these maps hold. Keys may be looked up
// by any type that compares equal with the key type (a std::string key by a string_view).
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {

template <class Key, class Value>
class OrderedMap {
public:
    using key_type = Key;
    using mapped_type = Value;
    using value_type = std::pair<Key, Value>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    // A key given twice keeps its first place and its last value.
    OrderedMap(std::initializer_list<value_type> entries)
    {
        for (const auto& [k, v] : entries) insert_or_assign(k, v);
    }

    // Overwrites the value of an existing key in place; appends a new key at the end.
    template <class K, class V>
    void insert_or_assign(K&& key, V&& value)
    {
        if (auto it = find(key); it != end()) {
            it->second = std::forward<V>(value);
            return;
        }
        entries_.emplace_back(std::forward<K>(key), std::forward<V>(value));
    }
    void Set(const Key& key, Value value) { insert_or_assign(key, std::move(value)); }
    // Adds a key that is not yet present; false (nothing changed) when it is.
    bool Add(const Key& key, Value value)
    {
        if (contains(key)) return false;
        entries_.emplace_back(key, std::move(value));
        return true;
    }
    // The value of the key, appended with a default value when the key is new.
    Value& operator[](const Key& key)
    {
        if (auto it = find(key); it != end()) return it->second;
        entries_.emplace_back(key, Value{});
        return entries_.back().second;
    }

    template <class K = Key>
    iterator find(const K& key)
    {
        return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == key; });
    }
    template <class K = Key>
    const_iterator find(const K& key) const
    {
        return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == key; });
    }
    template <class K = Key>
    bool contains(const K& key) const
    {
        return find(key) != end();
    }
    // Throws std::out_of_range for a missing key: callers look up only keys they know are there.
    template <class K = Key>
    const Value& at(const K& key) const
    {
        if (auto it = find(key); it != end()) return it->second;
        throw std::out_of_range("OrderedMap::at: no such key");
    }
    template <class K = Key>
    Value& at(const K& key)
    {
        if (auto it = find(key); it != end()) return it->second;
        throw std::out_of_range("OrderedMap::at: no such key");
    }
    // Removes the key, keeping the others in their order; false when it was not there.
    template <class K = Key>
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
    // The first entry written; the map must not be empty.
    const value_type& front() const { return entries_.front(); }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    // Equal when both hold the same entries in the same order.
    friend bool operator==(const OrderedMap&, const OrderedMap&) = default;

private:
    std::vector<value_type> entries_;
};

} // namespace engine
