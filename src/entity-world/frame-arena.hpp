// The per-frame arena: scratch memory that lives until the start of the next
// frame. A reset rewinds it and keeps every block it holds, so after the
// first frames a frame's scratch data never reaches the parent allocator.
// The parent is the game arena: the blocks live as long as the game.
#pragma once

#include <cstddef>
#include <memory_resource>
#include <vector>

namespace zvz {

class FrameArena final : public std::pmr::memory_resource {
  public:
    explicit FrameArena(std::pmr::memory_resource* parent) : parent_(parent) {}
    FrameArena(const FrameArena&) = delete;
    FrameArena& operator=(const FrameArena&) = delete;

    // Everything allocated since the last reset is given up at once; the
    // blocks stay for the next frame.
    void reset();

    // Bytes held in blocks, whether in use or not.
    std::size_t capacity() const;

  private:
    struct Block {
        std::byte* data;
        std::size_t size;
    };

    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    // Single allocations are never given back; a reset gives back everything.
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    std::pmr::memory_resource* parent_;
    // Filled in order; blocks past `current_` are untouched since the reset.
    std::vector<Block> blocks_;
    std::size_t current_ = 0;
    std::size_t used_ = 0; // bytes taken from blocks_[current_]
};

} // namespace zvz
