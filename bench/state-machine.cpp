// The state-machine pass at and beyond the game's scale: entities with the
// player's three machines, some with a timed function due every step, each
// update doing a token amount of work. Reports "ns_per_entity": one pass
// divided by the entities it visits.
#include "state-machine/state-machine.hpp"

#include "entity-world/random-source.hpp"
#include "state-machine/deferred-actions.hpp"
#include "state-machine/timed-functions.hpp"

#include <benchmark/benchmark.h>
#include <chrono>

namespace zvz {
namespace {

struct Counter {
    static constexpr std::string_view typeName = "bench.Counter";
    uint64_t calls = 0;
};

void counted(const StateMachineContext& context) {
    ++context.registry->context<Counter>().calls;
}

// Reschedules itself, so every step finds one entry due.
void rescheduled(const StateMachineContext& context) {
    counted(context);
    TimedFunctions::add(context, rescheduled, 0.0);
}

void populate(Registry& registry, int64_t entities, bool timed) {
    registry.setContext(Counter{});
    registry.setContext(DeferredActions{});
    registry.setContext(Io{});
    for (int64_t i = 0; i < entities; ++i) {
        const StateMachineContext context{&registry, 0.0, registry.create()};
        setDefaultState(context, counted);
        setState(context, "mist", counted);
        setState(context, "charge", counted);
        if (timed && i % 4 == 0) {
            TimedFunctions::add(context, rescheduled, 0.0);
        }
    }
}

void pass(benchmark::State& state, bool timed) {
    Registry registry;
    populate(registry, state.range(0), timed);
    double time = 0.0;
    double passSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        updateStateMachines(registry, time);
        passSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        time += 0.01;
    }
    benchmark::DoNotOptimize(registry.context<Counter>().calls);
    state.counters["ns_per_entity"] =
        passSeconds * 1e9 / (static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)));
}

void BM_PassThreeMachines(benchmark::State& state) {
    pass(state, false);
}
void BM_PassThreeMachinesAQuarterTimed(benchmark::State& state) {
    pass(state, true);
}

BENCHMARK(BM_PassThreeMachines)->Arg(200)->Arg(2000)->Arg(20000);
BENCHMARK(BM_PassThreeMachinesAQuarterTimed)->Arg(200)->Arg(2000)->Arg(20000);

} // namespace
} // namespace zvz

BENCHMARK_MAIN();
