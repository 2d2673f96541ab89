// A small map that keeps its keys in insertion order; the wallet, prices and granted currencies
// are read in the order the backend sent them.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

namespace backend_client {

template <class Key, class Value>
class OrderedMap {
public:
    using value_type = std::pair<Key, Value>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> entries)
    {
        for (const auto& e : entries) insert_or_assign(e.first, e.second);
    }

    // Adds at the end, or replaces the value in place when the key is already there.
    template <class K, class V>
    void insert_or_assign(K&& key, V&& value)
    {
        if (auto it = find(key); it != end()) {
            it->second = std::forward<V>(value);
            return;
        }
        entries_.emplace_back(std::forward<K>(key), std::forward<V>(value));
    }
    Value& operator[](const Key& key)
    {
        if (auto it = find(key); it != end()) return it->second;
        entries_.emplace_back(key, Value{});
        return entries_.back().second;
    }
    template <class K>
    iterator find(const K& key)
    {
        return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == key; });
    }
    template <class K>
    const_iterator find(const K& key) const
    {
        return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == key; });
    }
    template <class K>
    bool contains(const K& key) const
    {
        return find(key) != end();
    }
    template <class K>
    const Value& at(const K& key) const
    {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("OrderedMap::at: no such key");
        return it->second;
    }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.entries_ == b.entries_; }

private:
    std::vector<value_type> entries_;
};

} // namespace backend_client
