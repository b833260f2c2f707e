#include "platform/heap-reuse.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zvz {

void keepLargeFreedBlocksForReuse() {
#if defined(__GLIBC__)
    // The largest threshold the library accepts on 64-bit systems; larger
    // blocks are still mapped and unmapped one by one.
    constexpr int largestBlockFromTheHeap = 32 * 1024 * 1024;
    constexpr int freedMemoryKept = 128 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, largestBlockFromTheHeap);
    mallopt(M_TRIM_THRESHOLD, freedMemoryKept);
#endif
}

} // namespace zvz
