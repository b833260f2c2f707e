// Counts the calls of the plain operator new, for benchmarks that report
// the allocations of a step. Include it in exactly one file of a benchmark
// program: it replaces the global allocation functions.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace zvz::bench {

inline std::atomic<uint64_t> allocations{0};

} // namespace zvz::bench

// Counting replacements of the plain forms; the compiler sees the malloc
// behind this new and the free behind the matching delete as a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    zvz::bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
