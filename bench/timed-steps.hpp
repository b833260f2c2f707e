// The measured loop of the world-step benchmarks: after `warmUp` steps that
// settle what grows once (contact buffers, tree tables, scratch lists), one
// step per iteration, timed alone, with the plain operator new calls it
// makes. Reports "ns_per_step" and "allocations_per_step". It brings in the
// counting of counted-allocations.hpp: include it in one file of a program.
#pragma once

#include "counted-allocations.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>

namespace zvz::bench {

template <class World> void timeSteps(benchmark::State& state, World& world, int warmUp) {
    for (int i = 0; i < warmUp; ++i) {
        world.step();
    }
    double seconds = 0.0;
    uint64_t allocated = 0;
    for (auto _ : state) {
        const uint64_t before = allocations.load(std::memory_order_relaxed);
        const auto start = std::chrono::steady_clock::now();
        world.step();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        allocated += allocations.load(std::memory_order_relaxed) - before;
    }
    const auto steps = static_cast<double>(state.iterations());
    state.counters["ns_per_step"] = seconds * 1e9 / steps;
    state.counters["allocations_per_step"] = static_cast<double>(allocated) / steps;
}

} // namespace zvz::bench
