// The per-step quantities of every body, one 32-bit float per body per lane,
// addressed directly by entity index: ten structure-of-arrays lanes stored in
// blocks of 64 floats aligned to 256 bytes, so that the step can integrate 64
// bodies at a time without indirection. The slot of index i is value i % 64
// of block i / 64. All ten lanes grow by the same rule in the same calls, so
// their capacities and lengths are always equal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace zvz {

inline constexpr size_t laneBlockValues = 64;

struct alignas(256) LaneBlock {
    float values[laneBlockValues];
};
static_assert(sizeof(LaneBlock) == laneBlockValues * sizeof(float));

enum class Lane : uint8_t {
    gravityScale,
    positionX,
    positionY,
    velocityX,
    velocityY,
    accelerationX,
    accelerationY,
    rotation,
    angularVelocity,
    angularAcceleration,
};
inline constexpr size_t laneCount = 10;

// One growable list of blocks. Every access sets the length to the capacity,
// so every allocated block counts as in use.
class LaneList {
  public:
    static constexpr size_t initialCapacity = 2;

    LaneList();

    // The growth rule for entity index `index`: with g = (index + 1) / 64, a
    // capacity of g blocks or less becomes g + (g + 1) / 2 + 2. The "+ 1"
    // keeps one slot beyond the highest index in use. Returns true when the
    // blocks moved to a new address (every growth here moves them).
    bool growFor(uint32_t index);
    float* slot(uint32_t index) const;

    const LaneBlock* blocks() const { return blocks_.get(); }
    // The slots back to back: a block is exactly its 64 floats, so slot i is
    // `values()[i]` for every i below length() x 64, without the block
    // arithmetic of `slot` and without its bounds check, for passes that
    // have checked their indices once.
    const float* values() const { return reinterpret_cast<const float*>(blocks_.get()); }
    float* values() { return reinterpret_cast<float*>(blocks_.get()); }
    LaneBlock* blocks() { return blocks_.get(); }
    size_t length() const { return length_; }
    size_t capacity() const { return capacity_; }

  private:
    std::unique_ptr<LaneBlock[]> blocks_;
    size_t length_ = 0;
    size_t capacity_ = 0;
};

struct BodyLanes {
    std::array<LaneList, laneCount> lanes;

    LaneList& operator[](Lane lane) { return lanes[static_cast<size_t>(lane)]; }
    const LaneList& operator[](Lane lane) const { return lanes[static_cast<size_t>(lane)]; }

    // Grows all ten lanes for `index`; true when any of them moved.
    bool growAllFor(uint32_t index);

    // The slots of `index` in a lane pair, after growing those two lanes.
    std::pair<float*, float*> positionPtrs(uint32_t index);
    std::pair<float*, float*> velocityPtrs(uint32_t index);
    std::pair<float*, float*> accelerationPtrs(uint32_t index);

    // Equal capacities and lengths, every length 0 or the capacity, blocks
    // present and aligned. False, with an error line naming it, when one breaks.
    bool validate() const;
};

} // namespace zvz
