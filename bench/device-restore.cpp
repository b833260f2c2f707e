// Scene entry's device restore over a saved lever before a chain of 1,000 to
// 100,000 relays: by the older version's rules (the walk from the saved
// devices to every relay they light), and from a save of this version. Each
// iteration restores into a freshly built world; only the restore is timed.
// And collecting a save: just after the restored lever was switched off, its
// off still at the chain's start; in a scene just entered with a long chain
// of lit relays whose first announcements are still to cross it; and in a
// ring of lit relays that echoes for ever.
#include "travel/device-restore.hpp"

#include "support/device-graph.hpp"

#include <benchmark/benchmark.h>
#include <memory>

namespace zvz {
namespace {

// Restores `save` into a freshly built world of `graph` each iteration;
// only the restore is timed.
void timeRestores(benchmark::State& state, const test::DeviceGraph& graph, const SaveData& save) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<test::DeviceScene>(graph);
        state.ResumeTiming();
        restoreDeviceStates(scene->registry, save, scene->now());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A save of the kind the last version wrote, read by its rules.
void restoreChain(benchmark::State& state) {
    const test::DeviceGraph graph = test::leverBeforeRelays(static_cast<size_t>(state.range(0)));
    timeRestores(state, graph, test::leverOnDoorOpen(graph));
}
BENCHMARK(restoreChain)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A save of this version brought back: every device from its entries.
void restoreCollectedChain(benchmark::State& state) {
    const test::DeviceGraph graph = test::leverBeforeRelays(static_cast<size_t>(state.range(0)));
    test::DeviceScene played(graph);
    // Saved with the lever's on just sent: collecting lands it on every relay.
    played.press(graph.entities.front().id);
    timeRestores(state, graph, played.save());
}
BENCHMARK(restoreCollectedChain)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

void collectChainInMotion(benchmark::State& state) {
    const test::DeviceGraph graph = test::leverBeforeRelays(static_cast<size_t>(state.range(0)));
    test::DeviceScene scene(graph);
    restoreDeviceStates(scene.registry, test::leverOnDoorOpen(graph), scene.now());
    scene.step();
    scene.press(graph.entities.front().id);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.save());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(collectChainInMotion)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Collecting a scene of `made(range)` just entered, before its first step.
void collectJustEntered(benchmark::State& state, test::DeviceGraph (*made)(size_t)) {
    const test::DeviceGraph graph = made(static_cast<size_t>(state.range(0)));
    test::DeviceScene scene(graph);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.save());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Every relay's first announcement still to cross the rest of the chain.
BENCHMARK_CAPTURE(collectJustEntered, litChain, test::litRelayChain)
    ->Arg(2'000)
    ->Arg(7'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
// A ring whose announcements echo for ever, recorded as it stands.
BENCHMARK_CAPTURE(collectJustEntered, echoingRing, test::echoingRing)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zvz

BENCHMARK_MAIN();
