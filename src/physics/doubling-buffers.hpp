// The physics step's kept buffers are sized each step to the bodies, nodes or
// partners of that step. Assigned or reserved to the exact count, a buffer
// moves to a new block whenever the count passes its old size, and a count
// that creeps up one at a time (one body more for each rock thrown, one
// partner more as monsters crowd) would have it move step after step. Grown
// at least twofold instead, as push_back grows, it settles after a few
// rises. The contents are exactly those of the plain assign.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace zvz {

// Room for `needed` values, at least twice the old room when it must grow.
template <class T> void reserveDoubling(std::vector<T>& buffer, size_t needed) {
    if (buffer.capacity() < needed) {
        buffer.reserve(std::max(needed, 2 * buffer.capacity()));
    }
}

template <class T, class Iterator> void assignDoubling(std::vector<T>& buffer, Iterator first, Iterator last) {
    reserveDoubling(buffer, static_cast<size_t>(std::distance(first, last)));
    buffer.assign(first, last);
}

template <class T> void assignDoubling(std::vector<T>& buffer, size_t count, const T& value) {
    reserveDoubling(buffer, count);
    buffer.assign(count, value);
}

} // namespace zvz
