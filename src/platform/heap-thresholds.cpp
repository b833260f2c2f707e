/*
 * Applies the two thresholds from the header to glibc's allocator through mallopt, and does
 * nothing elsewhere.
 */
#include "platform/heap-thresholds.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zvz {

void setHeapThresholds() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(heapMappingThreshold));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(heapTrimThreshold));
#endif
}

} // namespace zvz
