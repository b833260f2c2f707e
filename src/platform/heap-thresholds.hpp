// The C library allocator's thresholds for the whole process, fixed once at
// start-up instead of left to move with the history of frees.
#pragma once

#include <cstddef>

namespace zvz {

// Blocks below this size come from the heap rather than a mapping of their
// own; 32 MiB is the most the library accepts.
inline constexpr size_t heapMappingThreshold = size_t{32} << 20;
// Freed memory at the top of the heap up to this size stays mapped.
inline constexpr size_t heapTrimThreshold = size_t{64} << 20;

// A scene change frees the whole world (level tiles, scene records, tileset
// images read back for the bake, the driver's copies of layer textures) and
// at once builds one of much the same size. The library's own thresholds
// start at 128 KiB and rise only once a large mapped block has been freed,
// so whether that memory stayed mapped, or went back to the kernel to be
// faulted in again page by page, depended on the order of earlier frees. With
// these the heap keeps what the largest scene so far needed, and gives back
// only what lies more than 64 MiB above what is in use. Called first thing
// in main; the process keeps the settings to its end.
void setHeapThresholds();

} // namespace zvz
