// Scene entry's device restore over a saved lever before a chain of 1,000 to
// 100,000 relays: the walk from the saved devices to every relay they light.
// Each iteration restores into a freshly built world; only the restore is
// timed. And a save collected just after the restored lever was switched
// off, its off still at the chain's start: the devices run on until it has
// crossed every relay and reached the door.
#include "travel/device-restore.hpp"

#include "support/device-graph.hpp"

#include <benchmark/benchmark.h>
#include <memory>

namespace zvz {
namespace {

void restoreChain(benchmark::State& state) {
    const test::DeviceGraph graph = test::leverBeforeRelays(static_cast<size_t>(state.range(0)));
    const SaveData save = test::leverOnDoorOpen(graph);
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
BENCHMARK(restoreChain)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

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

} // namespace
} // namespace zvz

BENCHMARK_MAIN();
