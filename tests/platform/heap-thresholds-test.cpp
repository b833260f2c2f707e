#include "platform/heap-thresholds.hpp"

#include <array>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <malloc.h>
#include <vector>

namespace zvz {
namespace {

// Kept where the compiler must assume it is read, so that the allocations
// and the writes to them are made.
void* volatile block = nullptr;

void allocateAndTouch(size_t size) {
    block = std::malloc(size);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, size);
}

// Bytes in blocks mapped on their own rather than taken from the heap.
size_t mappedBytes() {
    return mallinfo2().hblkhd;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool servedByTheCLibrary = false; // the sanitizer's allocator serves malloc
#else
constexpr bool servedByTheCLibrary = true;
#endif

// About a layer image of a small scene (the village's are 1.8 MB).
constexpr size_t layerSized = size_t{2} << 20;
// About a tileset read back for a bake.
constexpr size_t tilesetSized = size_t{512} << 10;

TEST(HeapThresholds, ALayerSizedBlockIsMappedOnItsOwnAndGoesBackWhenFreed) {
    if (!servedByTheCLibrary) {
        GTEST_SKIP() << "the sanitizer's allocator serves malloc";
    }
    setHeapThresholds();
    const size_t mappedBefore = mappedBytes();
    allocateAndTouch(layerSized);
    EXPECT_GE(mappedBytes(), mappedBefore + layerSized);
    std::free(block);
    EXPECT_EQ(mappedBytes(), mappedBefore);
}

// The library's own rule would raise the threshold to the size of a freed
// mapped block, so that after a large scene's layers every later layer
// came from the heap: the settings hold whatever was freed before.
TEST(HeapThresholds, FreeingALargeMappedBlockLeavesTheThresholdWhereItWas) {
    if (!servedByTheCLibrary) {
        GTEST_SKIP() << "the sanitizer's allocator serves malloc";
    }
    setHeapThresholds();
    allocateAndTouch(size_t{16} << 20);
    std::free(block);
    const size_t mappedBefore = mappedBytes();
    allocateAndTouch(layerSized);
    EXPECT_GE(mappedBytes(), mappedBefore + layerSized);
    std::free(block);
}

TEST(HeapThresholds, ATilesetSizedBlockComesFromTheHeap) {
    if (!servedByTheCLibrary) {
        GTEST_SKIP() << "the sanitizer's allocator serves malloc";
    }
    setHeapThresholds();
    const size_t mappedBefore = mappedBytes();
    allocateAndTouch(tilesetSized);
    EXPECT_EQ(mappedBytes(), mappedBefore);
    std::free(block);
}

// Blocks below the threshold freed together at the top of the heap stay
// there for the next scene's, up to the trim threshold.
TEST(HeapThresholds, FreedBlocksAtTheTopOfTheHeapStayMapped) {
    if (!servedByTheCLibrary) {
        GTEST_SKIP() << "the sanitizer's allocator serves malloc";
    }
    setHeapThresholds();
    const size_t size = tilesetSized;
    const size_t count = 8;
    std::vector<void*> blocks;
    for (size_t i = 0; i < count; ++i) {
        allocateAndTouch(size);
        blocks.push_back(static_cast<void*>(block));
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        std::free(*it);
    }
    EXPECT_GE(mallinfo2().keepcost, count * size);
}

// Leaving a large scene for a small one frees much more than that at the
// top of the heap; past 8 MiB it goes back to the system rather than being
// held for a scene that may never need it.
TEST(HeapThresholds, NoMoreThan8MiBOfFreedBlocksStayAtTheTopOfTheHeap) {
    if (!servedByTheCLibrary) {
        GTEST_SKIP() << "the sanitizer's allocator serves malloc";
    }
    setHeapThresholds();
    // Held in an array rather than a growing vector, whose own blocks could
    // land between these and keep them from joining the top.
    std::array<void*, 32> blocks{}; // 16 MiB of tileset-sized blocks
    for (void*& each : blocks) {
        allocateAndTouch(tilesetSized);
        each = block;
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        std::free(*it);
    }
    EXPECT_LT(mallinfo2().keepcost, size_t{8} << 20);
}

} // namespace
} // namespace zvz
