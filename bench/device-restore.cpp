// Scene entry's device restore over a saved lever before a chain of 1,000 to
// 100,000 relays: by the older version's rules (the walk from the saved
// devices to every relay they light), and from a save of this version. Each
// iteration restores into a freshly built world; only the restore is timed.
// And collecting a save: just after the restored lever was switched off, its
// off still at the chain's start; in a scene just entered with a long chain
// of lit relays whose first announcements are still to cross it; and in a
// ring of lit relays that echoes for ever.
// And what a save holds of networks that never run quiet, collected and
// brought back: a delay device's queue far off or long, the one-hour delay
// device after an hour of a blinking pair, and many blinking pairs.
#include "travel/device-restore.hpp"

#include "save/device-step-clock.hpp"
#include "support/device-graph.hpp"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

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

// A button and a delay device feeding each other blink for ever.
Uuid blinkingPair(test::DeviceGraph& graph) {
    const Uuid button = graph.button();
    const Uuid delay = graph.delay(0.6f);
    graph.wire(button, delay);
    graph.wire(delay, button);
    return delay;
}

// The scene's own save, with `queue` in its delay device's running record:
// as a forged file or a long game would hold it.
SaveData withQueue(test::DeviceScene& scene, const Uuid& delay, std::vector<RunningDevice::Queued> queue) {
    SaveData save = scene.save();
    RunningDevice running = save.running.find(delay) != nullptr ? *save.running.find(delay) : RunningDevice{};
    running.queue = std::move(queue);
    save.running.put(delay, std::move(running));
    return save;
}

// A scene of `graph` restored from `save`: its collection timed, or its restore.
void collectAndRestore(benchmark::State& state, const test::DeviceGraph& graph, const SaveData& save,
                       bool collect) {
    if (!collect) {
        timeRestores(state, graph, save);
        return;
    }
    test::DeviceScene scene(graph);
    restoreDeviceStates(scene.registry, save, scene.now());
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.save());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A lone delay device holding `range` signals: spread over the last
// `spread` steps before the farthest a save holds.
void queueOf(benchmark::State& state, uint64_t spread, bool collect) {
    test::DeviceGraph graph;
    const Uuid delay = graph.delay();
    test::DeviceScene scene(graph);
    const auto count = static_cast<uint64_t>(state.range(0));
    std::vector<RunningDevice::Queued> queue;
    for (uint64_t index = 0; index < count; ++index) {
        queue.push_back({exactStepLimit - spread + index * spread / count,
                         index % 2 == 0 ? SignalKind::on : SignalKind::off});
    }
    collectAndRestore(state, graph, withQueue(scene, delay, std::move(queue)), collect);
}
// Queued signals all 10,000,000 steps off.
BENCHMARK_CAPTURE(queueOf, farOffCollected, 1'000, true)->Arg(1'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(queueOf, farOffRestored, 1'000, false)->Arg(1'000)->Unit(benchmark::kMillisecond);
// As many queued signals as a save can hold, due over all its steps.
BENCHMARK_CAPTURE(queueOf, longCollected, exactStepLimit, true)->Arg(800'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(queueOf, longRestored, exactStepLimit, false)->Arg(800'000)->Unit(benchmark::kMillisecond);

// A blinking pair feeding a one-hour delay device, an hour on: the hour's
// `range` signals queued, one every blink.
void hourOfBlinking(benchmark::State& state, bool collect) {
    test::DeviceGraph graph;
    const Uuid pair = blinkingPair(graph);
    const Uuid hour = graph.delay(3600.0f);
    graph.wire(pair, hour);
    test::DeviceScene scene(graph);
    scene.press(graph.entities.front().id);
    scene.steps(100);
    const auto count = static_cast<uint64_t>(state.range(0));
    const uint64_t hourOfSteps = 360'000;
    std::vector<RunningDevice::Queued> queue;
    for (uint64_t index = 0; index < count; ++index) {
        queue.push_back({index * hourOfSteps / count, index % 2 == 0 ? SignalKind::on : SignalKind::off});
    }
    collectAndRestore(state, graph, withQueue(scene, hour, std::move(queue)), collect);
}
BENCHMARK_CAPTURE(hourOfBlinking, collected, true)->Arg(11'427)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hourOfBlinking, restored, false)->Arg(11'427)->Unit(benchmark::kMillisecond);

// `range` blinking pairs, each its own network, all blinking.
void blinkingPairsCollected(benchmark::State& state) {
    test::DeviceGraph graph;
    for (int64_t pair = 0; pair < state.range(0); ++pair) {
        blinkingPair(graph);
    }
    test::DeviceScene scene(graph);
    for (const Uuid& button : graph.pressable) {
        pressOwnDevice(scene.context(scene.find(button)));
    }
    scene.steps(100);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.save());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(blinkingPairsCollected)->Arg(100)->Arg(1'000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zvz

BENCHMARK_MAIN();
