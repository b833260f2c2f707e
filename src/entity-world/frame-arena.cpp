#include "entity-world/frame-arena.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace zvz {

namespace {

constexpr std::size_t firstBlockSize = 64 * 1024;

} // namespace

void FrameArena::reset() {
    current_ = 0;
    used_ = 0;
}

std::size_t FrameArena::capacity() const {
    std::size_t total = 0;
    for (const Block& block : blocks_) {
        total += block.size;
    }
    return total;
}

void* FrameArena::do_allocate(std::size_t bytes, std::size_t alignment) {
    // Fit into the current block or any later one already held; a block too
    // small for this request is passed over for the rest of the frame.
    for (; current_ < blocks_.size(); ++current_, used_ = 0) {
        Block& block = blocks_[current_];
        void* cursor = block.data + used_;
        std::size_t space = block.size - used_;
        if (std::align(alignment, bytes, cursor, space)) {
            used_ = static_cast<std::size_t>(static_cast<std::byte*>(cursor) - block.data) + bytes;
            return cursor;
        }
    }
    // Blocks double, so a frame that needs n bytes ends up held in a few
    // blocks whose total is below 4 n.
    const std::size_t previous = blocks_.empty() ? firstBlockSize / 2 : blocks_.back().size;
    const std::size_t size = std::max(previous * 2, bytes + alignment);
    blocks_.push_back({static_cast<std::byte*>(parent_->allocate(size, alignof(std::max_align_t))), size});
    current_ = blocks_.size() - 1;
    used_ = 0;
    return do_allocate(bytes, alignment);
}

} // namespace zvz
