#include "platform/heap-thresholds.hpp"

#include <malloc.h>

namespace zvz {

void setHeapThresholds() {
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(heapMappingThreshold));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(heapTrimThreshold));
}

} // namespace zvz
