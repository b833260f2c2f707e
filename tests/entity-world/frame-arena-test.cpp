/*
 * Checks FrameArena, a per-frame allocator that takes blocks from a parent memory_resource and
 * empties them on reset without handing them back. CountingResource sits between the two and
 * counts what the arena asks of its parent, serving each request from its own monotonic buffer.
 */
#include "entity-world/frame-arena.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory_resource>

namespace zvz {
namespace {

// A game arena that counts what reaches it.
class CountingResource final : public std::pmr::memory_resource {
  public:
    int allocations = 0;
    int deallocations = 0;

  private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        ++allocations;
        return arena.allocate(bytes, alignment);
    }
    // Only counted: the monotonic buffer frees everything when the resource is destroyed, so
    // deallocations shows whether the arena ever returns a block.
    void do_deallocate(void*, std::size_t, std::size_t) override { ++deallocations; }
    bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }

    std::pmr::monotonic_buffer_resource arena;
};

TEST(FrameArena, AResetKeepsItsBlocksSoLaterFramesTakeNothingFromTheParent) {
    CountingResource parent;
    {
        FrameArena arena(&parent);
        // A first frame that needs several blocks.
        for (int i = 0; i < 100; ++i) {
            static_cast<void>(arena.allocate(4000, 16));
        }
        // A hundred requests of 4000 bytes need more than one parent block; that count and the
        // capacity are the baseline for later frames.
        const int afterFirstFrame = parent.allocations;
        const std::size_t capacity = arena.capacity();
        EXPECT_GT(afterFirstFrame, 1);
        for (int frame = 0; frame < 50; ++frame) {
            arena.reset();
            for (int i = 0; i < 100; ++i) {
                void* p = arena.allocate(4000, 16);
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
            }
        }
        EXPECT_EQ(parent.allocations, afterFirstFrame);
        EXPECT_EQ(arena.capacity(), capacity);
        EXPECT_EQ(parent.deallocations, 0);
    }
    // Nor at its end: the blocks are the parent's, like everything in the
    // game arena.
    EXPECT_EQ(parent.deallocations, 0);
}

TEST(FrameArena, MemoryOfOneFrameIsReusedByTheNext) {
    CountingResource parent;
    FrameArena arena(&parent);
    void* first = arena.allocate(100, 8);
    arena.reset();
    // After a reset, the first request of the same size and alignment lands at the same address.
    EXPECT_EQ(arena.allocate(100, 8), first);
}

TEST(FrameArena, ARequestLargerThanAnyBlockGetsOneOfItsOwn) {
    CountingResource parent;
    FrameArena arena(&parent);
    static_cast<void>(arena.allocate(16, 8));
    void* big = arena.allocate(1 << 20, 64);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(big) % 64, 0u);
    // A 1 MiB request fits no earlier block, yet it is aligned to 64 and the capacity reaches at
    // least 1 MiB.
    EXPECT_GE(arena.capacity(), std::size_t{1} << 20);
}

} // namespace
} // namespace zvz
