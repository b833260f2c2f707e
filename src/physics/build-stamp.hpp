// Every build of a quadtree or of a pair list takes a number no earlier build
// of any of them has had, so a reader that keeps something worked out from
// both can tell whether either has been built anew since.
#pragma once

#include <atomic>
#include <cstdint>

namespace zvz {

inline uint64_t newBuildStamp() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace zvz
