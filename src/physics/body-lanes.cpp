/*
 * Keeps body positions, velocities and accelerations as parallel lanes of float blocks, each lane
 * a LaneList indexed by body. The paired accessors grow a lane pair first and then return raw
 * pointers to the slots. Growth copies the blocks into a larger, zero-padded array and reports
 * that it moved, because the old array is freed and earlier pointers into it are left dangling.
 * validate checks that every lane matches lane 0 in capacity and length and holds aligned blocks.
 */
#include "physics/body-lanes.hpp"

#include "platform/log.hpp"
#include "platform/panic.hpp"

#include <algorithm>
#include <cstring>
#include <fmt/format.h>

namespace zvz {

LaneList::LaneList()
    : blocks_(std::make_unique_for_overwrite<LaneBlock[]>(initialCapacity)), capacity_(initialCapacity) {}

bool LaneList::growFor(uint32_t index) {
    const size_t needed = (static_cast<size_t>(index) + 1) / laneBlockValues;
    bool moved = false;
    if (needed >= capacity_) {
        // Grows by half again plus two: needing 10 blocks gives 10 + 5 + 2 = 17.
        const size_t capacity = needed + (needed + 1) / 2 + 2;
        auto blocks = std::make_unique_for_overwrite<LaneBlock[]>(capacity);
        std::copy_n(blocks_.get(), capacity_, blocks.get());
        // Slots of indices that hold no body have no meaning, but zeros keep
        // the step's whole-block arithmetic away from uninitialised memory.
        std::memset(static_cast<void*>(blocks.get() + capacity_), 0,
                    (capacity - capacity_) * sizeof(LaneBlock));
        blocks_ = std::move(blocks);
        capacity_ = capacity;
        moved = true;
    }
    // Length is set to the full capacity on every call, grown or not, which matches validate's
    // rule that a used lane's length equals its capacity.
    length_ = capacity_;
    return moved;
}

float* LaneList::slot(uint32_t index) const {
    const size_t block = index / laneBlockValues;
    // A block index at or past the length ends the program through panic.
    if (block >= length_) {
        panic(fmt::format("index out of bounds: index {}, len {}", block, length_));
    }
    return &blocks_[block].values[index % laneBlockValues];
}

bool BodyLanes::growAllFor(uint32_t index) {
    bool moved = false;
    for (LaneList& lane : lanes) {
        // growFor is called before the ||, so no lane is skipped after an earlier one reports a
        // move.
        moved = lane.growFor(index) || moved;
    }
    return moved;
}

namespace {

std::pair<float*, float*> slotPair(BodyLanes& lanes, Lane x, Lane y, uint32_t index) {
    // Only these two lanes grow here and their moved results are dropped; the returned pointers
    // stay valid only until a later growth replaces the blocks.
    lanes[x].growFor(index);
    lanes[y].growFor(index);
    return {lanes[x].slot(index), lanes[y].slot(index)};
}

} // namespace

std::pair<float*, float*> BodyLanes::positionPtrs(uint32_t index) {
    return slotPair(*this, Lane::positionX, Lane::positionY, index);
}

std::pair<float*, float*> BodyLanes::velocityPtrs(uint32_t index) {
    return slotPair(*this, Lane::velocityX, Lane::velocityY, index);
}

std::pair<float*, float*> BodyLanes::accelerationPtrs(uint32_t index) {
    return slotPair(*this, Lane::accelerationX, Lane::accelerationY, index);
}

bool BodyLanes::validate() const {
    const auto broken = [](const std::string& what) {
        logError("body lanes: {}", what);
        return false;
    };
    const LaneList& first = lanes.front();
    for (size_t i = 0; i < laneCount; ++i) {
        const LaneList& lane = lanes[i];
        if (lane.capacity() != first.capacity() || lane.length() != first.length()) {
            return broken(fmt::format("lane {} has capacity {} and length {}, lane 0 {} and {}", i,
                                      lane.capacity(), lane.length(), first.capacity(), first.length()));
        }
        // A lane that has been used must have its length equal to its capacity; only an unused
        // lane may have length zero.
        if (lane.length() != 0 && lane.length() != lane.capacity()) {
            return broken(fmt::format("lane {} has length {} below its capacity {}", i, lane.length(),
                                      lane.capacity()));
        }
        // Blocks must exist and sit at LaneBlock's alignment, because the step works on whole
        // blocks at a time.
        if (lane.blocks() == nullptr ||
            reinterpret_cast<uintptr_t>(lane.blocks()) % alignof(LaneBlock) != 0) {
            return broken(fmt::format("lane {} has no aligned blocks", i));
        }
    }
    return true;
}

} // namespace zvz
