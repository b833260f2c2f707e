// The registry at the scale of a million entities: creating them, giving each
// two components, walking a two-type view, removing half of the components
// and destroying everything. Each benchmark reports "ns_per_entity": the time
// of its phase alone (the world it starts from is built outside the clock)
// divided by the entities the phase works on.
#include "entity-world/registry.hpp"

#include "support/test-components.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>

namespace zvz {
namespace {

constexpr size_t entityCount = 1'000'000;

using test::Position;
using test::Velocity;

void createEntities(Registry& registry) {
    for (size_t i = 0; i < entityCount; ++i) {
        registry.create();
    }
}

void addTwoComponents(Registry& registry) {
    for (const Entity entity : registry.liveEntities()) {
        registry.add(entity, Position{});
        registry.add(entity, Velocity{});
    }
}

void populate(Registry& registry) {
    createEntities(registry);
    addTwoComponents(registry);
}

void nothing(Registry&) {}

// Runs `phase` on a fresh registry prepared by `prepare`, timing the phase only.
void measure(benchmark::State& state, const std::function<void(Registry&)>& prepare,
             const std::function<void(Registry&)>& phase, size_t entitiesWorkedOn) {
    double phaseSeconds = 0;
    for (auto _ : state) {
        auto registry = std::make_unique<Registry>();
        prepare(*registry);
        const auto start = std::chrono::steady_clock::now();
        phase(*registry);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        phaseSeconds += elapsed.count();
        benchmark::DoNotOptimize(registry.get());
    }
    state.counters["ns_per_entity"] =
        phaseSeconds * 1e9 /
        (static_cast<double>(state.iterations()) * static_cast<double>(entitiesWorkedOn));
}

void createMillion(benchmark::State& state) {
    measure(state, nothing, createEntities, entityCount);
}

void addTwoComponentsToEach(benchmark::State& state) {
    measure(state, createEntities, addTwoComponents, entityCount);
}

// The view hands out both components: packed reads, no registry look-up.
void walkTwoTypeView(benchmark::State& state) {
    measure(
        state, populate,
        [](Registry& registry) {
            registry.view<Position, Velocity>().each(
                [](Entity, Position& position, const Velocity& velocity) {
                    position.x += velocity.dx;
                    position.y += velocity.dy;
                });
        },
        entityCount);
}

// The same pass through the entity walk, fetching each component from the registry.
void walkTwoTypeViewWithGet(benchmark::State& state) {
    measure(
        state, populate,
        [](Registry& registry) {
            for (const Entity entity : registry.view<Position, Velocity>()) {
                Position& position = registry.get<Position>(entity);
                const Velocity& velocity = registry.get<Velocity>(entity);
                position.x += velocity.dx;
                position.y += velocity.dy;
            }
        },
        entityCount);
}

void removeHalf(benchmark::State& state) {
    measure(
        state, populate,
        [](Registry& registry) {
            for (const Entity entity : registry.liveEntities()) {
                if (entity.index() % 2 == 0) {
                    registry.remove<Position>(entity);
                    registry.remove<Velocity>(entity);
                }
            }
        },
        entityCount / 2);
}

void destroyAll(benchmark::State& state) {
    measure(
        state, populate,
        [](Registry& registry) {
            for (const Entity entity : registry.liveEntities()) {
                registry.destroy(entity);
            }
        },
        entityCount);
}

BENCHMARK(createMillion)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(addTwoComponentsToEach)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(walkTwoTypeView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(walkTwoTypeViewWithGet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(removeHalf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(destroyAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace zvz

BENCHMARK_MAIN();
