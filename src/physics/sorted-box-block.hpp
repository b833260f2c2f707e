// An index over up to 64 boxes that many bodies of the candidate search test:
// the items of a crowded quadtree node (every body below it tests them all)
// or a block of the overflow list (every body tests it). They are mostly
// boxes lying across the lines that split the level, so each body would
// otherwise test all of them, in every substep. The index sorts the
// narrow boxes by their left edge and finds those a box can overlap by binary
// search; wide boxes (walls, or anything not finite) are always tested. The
// answer is a mask of slots, so the caller still meets the boxes in their own
// order, and the test per box is the same strict overlap as without the index.
#pragma once

#include "physics/bounds.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace zvz {

class SortedBoxBlock {
  public:
    static constexpr size_t capacity = 64;
    // Boxes at most this wide are sorted; wider ones are always tested.
    static constexpr float narrowWidth = 64.0f;

    // Indexes `count` (at most 64) boxes, `boxOf(slot)` giving each.
    template <class BoxOf> void build(size_t count, const BoxOf& boxOf) {
        narrowCount_ = 0;
        wide_ = 0;
        for (size_t slot = 0; slot < count; ++slot) {
            const Bounds& box = boxOf(slot);
            if (isFinite(box) && box.max.x - box.min.x <= narrowWidth) {
                narrow_[narrowCount_++] = {box.min.x, static_cast<uint8_t>(slot)};
            } else {
                wide_ |= uint64_t{1} << slot;
            }
        }
        std::sort(narrow_.begin(), narrow_.begin() + narrowCount_,
                  [](const Entry& a, const Entry& b) { return a.minX < b.minX; });
    }

    // The slots whose boxes overlap `box` strictly, as a mask (bit s = slot s).
    template <class BoxOf> uint64_t overlapping(const Bounds& box, const BoxOf& boxOf) const {
        uint64_t candidates = wide_;
        // A narrow box starting left of this cannot reach `box`; one pixel
        // of margin keeps the rounding of the subtraction on the safe side.
        const float lowest = box.min.x - narrowWidth - 1.0f;
        const Entry* entry = std::lower_bound(narrow_.data(), narrow_.data() + narrowCount_, lowest,
                                              [](const Entry& e, float x) { return e.minX < x; });
        for (const Entry* end = narrow_.data() + narrowCount_; entry != end && entry->minX < box.max.x;
             ++entry) {
            candidates |= uint64_t{1} << entry->slot;
        }
        uint64_t hits = 0;
        for (uint64_t rest = candidates; rest != 0; rest &= rest - 1) {
            const int slot = std::countr_zero(rest);
            if (overlapsStrictly(box, boxOf(static_cast<size_t>(slot)))) {
                hits |= uint64_t{1} << slot;
            }
        }
        return hits;
    }

  private:
    struct Entry {
        float minX;
        uint8_t slot;
    };

    std::array<Entry, capacity> narrow_{};
    size_t narrowCount_ = 0;
    uint64_t wide_ = 0;
};

} // namespace zvz
