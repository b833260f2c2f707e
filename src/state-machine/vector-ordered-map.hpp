// An insertion-ordered hash map whose entries sit in a vector rather than
// the map's default deque. Components hold these by the thousand and their
// storages move them as they grow: an empty vector-backed map holds no
// memory and a move takes its buffers over, where a deque allocates its
// block table and first block on construction and again on every move.
// The price: adding an entry may move the others, so nothing may keep a
// pointer to an entry across an add.
#pragma once

#include <functional>
#include <memory>
#include <tsl/ordered_map.h>
#include <utility>
#include <vector>

namespace zvz {

template <typename Key, typename Value>
using VectorOrderedMap = tsl::ordered_map<Key, Value, std::hash<Key>, std::equal_to<Key>,
                                          std::allocator<std::pair<Key, Value>>, std::vector<std::pair<Key, Value>>>;

} // namespace zvz
