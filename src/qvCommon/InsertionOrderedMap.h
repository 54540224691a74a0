#pragma once
// Hash map and set that iterate in insertion order: the values live in a vector, a hash
// table maps each key to its place. Nothing is ever erased, which is all the scene index
// needs.

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qv {

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class InsertionOrderedMap {
public:
    using Entry = std::pair<Key, Value>;

    // Adds the entry unless the key is present; the held value and whether it was added.
    std::pair<Value*, bool> tryEmplace(const Key& key, Value value) {
        auto [place, added] = positions_.try_emplace(key, entries_.size());
        if (added) entries_.emplace_back(key, std::move(value));
        return {&entries_[place->second].second, added};
    }
    // The value of the key, added default-constructed when missing.
    Value& operator[](const Key& key) { return *tryEmplace(key, Value{}).first; }

    const Value* find(const Key& key) const {
        auto place = positions_.find(key);
        return place == positions_.end() ? nullptr : &entries_[place->second].second;
    }
    bool contains(const Key& key) const { return positions_.contains(key); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<Key, size_t, Hash> positions_;
};

template <typename Key, typename Hash = std::hash<Key>>
class InsertionOrderedSet {
public:
    // False when the key was already there.
    bool insert(const Key& key) {
        if (!positions_.try_emplace(key, keys_.size()).second) return false;
        keys_.push_back(key);
        return true;
    }
    bool contains(const Key& key) const { return positions_.contains(key); }
    size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    const std::vector<Key>& values() const { return keys_; }

    typename std::vector<Key>::const_iterator begin() const { return keys_.begin(); }
    typename std::vector<Key>::const_iterator end() const { return keys_.end(); }

private:
    std::vector<Key> keys_;
    std::unordered_map<Key, size_t, Hash> positions_;
};

}  // namespace qv
