// A map that keeps its entries in the order their keys were first put: the
// dialogue and quest states, and the device states of a save record, which the
// save file lists in exactly that order. Putting a present key replaces its
// value in place; removing an entry moves the last entry into its place.
//
// The entries sit in one vector, in order; a hash index finds a key's
// position, so a save file with many device entries reads in linear time
// rather than scanning the vector per entry.
#pragma once

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zvz {

template <class Key, class Value> class OrderedMap {
  public:
    using Entry = std::pair<Key, Value>;

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    const std::vector<Entry>& entries() const { return entries_; }

    void reserve(size_t count) {
        entries_.reserve(count);
        positions_.reserve(count);
    }

    // The value of `key`, or null.
    Value* find(const Key& key) {
        const auto found = positions_.find(key);
        return found == positions_.end() ? nullptr : &entries_[found->second].second;
    }
    const Value* find(const Key& key) const { return const_cast<OrderedMap*>(this)->find(key); }
    bool contains(const Key& key) const { return positions_.contains(key); }

    // A new key goes to the end; a present key keeps its place.
    Value& put(const Key& key, Value value) {
        Value& slot = getOrInsert(key, value);
        slot = std::move(value);
        return slot;
    }

    // The value of `key`, inserted at the end with `initial` when absent.
    Value& getOrInsert(const Key& key, const Value& initial = Value{}) {
        const auto [found, inserted] = positions_.try_emplace(key, entries_.size());
        if (inserted) {
            entries_.emplace_back(key, initial);
        }
        return entries_[found->second].second;
    }

    // Moves the last entry into the removed one's place. Removing an absent
    // key changes nothing.
    void remove(const Key& key) {
        const auto found = positions_.find(key);
        if (found == positions_.end()) {
            return;
        }
        const size_t position = found->second;
        positions_.erase(found);
        if (position + 1 != entries_.size()) {
            entries_[position] = std::move(entries_.back());
            positions_[entries_[position].first] = position;
        }
        entries_.pop_back();
    }

    // Equal when the same entries stand in the same order.
    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.entries_ == b.entries_; }

  private:
    std::vector<Entry> entries_;
    std::unordered_map<Key, size_t> positions_;
};

} // namespace zvz
