// The C library allocator's thresholds for the whole process, fixed once at
// start-up instead of left to move with the history of frees.
#pragma once

#include <cstddef>

namespace zvz {

// Blocks of this size and more are mapped on their own and go back to the
// system when freed; smaller ones come from the heap.
inline constexpr size_t heapMappingThreshold = size_t{1} << 20;
// Freed memory at the top of the heap up to this size stays mapped.
inline constexpr size_t heapTrimThreshold = size_t{8} << 20;

// The large blocks of a scene change are the driver's storage of the layer
// textures (megabytes each); the game keeps those textures for the next
// level's layers of the same size and its composition buffer itself, so the
// heap is left with what a scene change frees and takes in small pieces. The
// library's own thresholds start at 128 KiB and rise to the size of any
// mapped block freed: after the forest's layers every later layer came from
// the heap, where blocks of other sizes split the freed storage and the
// process grew from change to change by whatever the order of frees left.
// With these a layer's storage is always mapped on its own and given back
// when its texture goes, at the price of faulting it in anew when a scene of
// other layer sizes is entered; and the heap keeps up to 8 MiB of what a
// scene freed for the next one. Called first thing in main; the process
// keeps the settings to its end.
void setHeapThresholds();

} // namespace zvz
