#include "platform/heap-thresholds.hpp"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <malloc.h>

namespace zvz {
namespace {

constexpr size_t blockSize = size_t{16} << 20;

// Kept where the compiler must assume it is read, so that the allocation and
// the writes to it are made.
void* volatile block = nullptr;

void allocateAndTouch() {
    block = std::malloc(blockSize);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, blockSize);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool servedByTheCLibrary = false; // the sanitizer's allocator serves malloc
#else
constexpr bool servedByTheCLibrary = true;
#endif

TEST(HeapThresholds, ABlockOf16MiBComesFromTheHeap) {
    if (!servedByTheCLibrary) {
        GTEST_SKIP() << "the sanitizer's allocator serves malloc";
    }
    setHeapThresholds();
    const size_t mappedBefore = mallinfo2().hblkhd;
    allocateAndTouch();
    EXPECT_EQ(mallinfo2().hblkhd, mappedBefore);
    std::free(block);
}

TEST(HeapThresholds, A16MiBBlockFreedAtTheTopOfTheHeapStaysMapped) {
    if (!servedByTheCLibrary) {
        GTEST_SKIP() << "the sanitizer's allocator serves malloc";
    }
    setHeapThresholds();
    allocateAndTouch();
    std::free(block);
    EXPECT_GE(mallinfo2().keepcost, blockSize);
}

} // namespace
} // namespace zvz
