// The measured loop of the world-step benchmarks: after `warmUp` steps that
// settle what grows once (contact buffers, tree tables, scratch lists), one
// step per iteration, timed alone, with the plain operator new calls it
// makes. Reports "ns_per_step" and "allocations_per_step", and splits the
// allocations by whether a step made entities: a new entity's components
// may grow their storages (in that step) and its body the physics world's
// per-body buffers (when the next step takes it in), so "quiet" steps are
// those that made no entity and follow none that did. A scratch list or a
// string made anew each step shows in "allocations_per_quiet_step", which
// stays 0 on a world that only moves. "quiet_step_share" says how many
// steps that figure covers. It brings in the counting of
// counted-allocations.hpp: include it in one file of a program.
#pragma once

#include "counted-allocations.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>

namespace zvz::bench {

template <class World> void timeSteps(benchmark::State& state, World& world, int warmUp) {
    bool madeBefore = false;
    for (int i = 0; i < warmUp; ++i) {
        const uint64_t made = world.registry.handleTable().createdCount();
        world.step();
        madeBefore = world.registry.handleTable().createdCount() != made;
    }
    double seconds = 0.0;
    uint64_t allocated = 0;
    uint64_t allocatedQuiet = 0;
    uint64_t quietSteps = 0;
    for (auto _ : state) {
        const uint64_t made = world.registry.handleTable().createdCount();
        const uint64_t before = allocations.load(std::memory_order_relaxed);
        const auto start = std::chrono::steady_clock::now();
        world.step();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const uint64_t stepAllocations = allocations.load(std::memory_order_relaxed) - before;
        allocated += stepAllocations;
        const bool madeNow = world.registry.handleTable().createdCount() != made;
        if (!madeNow && !madeBefore) {
            ++quietSteps;
            allocatedQuiet += stepAllocations;
        }
        madeBefore = madeNow;
    }
    const auto steps = static_cast<double>(state.iterations());
    state.counters["ns_per_step"] = seconds * 1e9 / steps;
    state.counters["allocations_per_step"] = static_cast<double>(allocated) / steps;
    state.counters["allocations_per_quiet_step"] =
        quietSteps == 0 ? 0.0 : static_cast<double>(allocatedQuiet) / static_cast<double>(quietSteps);
    state.counters["quiet_step_share"] = static_cast<double>(quietSteps) / steps;
}

} // namespace zvz::bench
