// One world step of 0.01 seconds through Game::update on a level of 2,560 x
// 640 pixels with 200 klets and 200 mossings, all awake (walking, idling,
// hopping), the player far off: once with their own states, once with the
// same monsters standing in the final state. The difference of the two is
// the monster systems' share of a step. Reports "ns_per_step" and
// "allocations_per_step" (operator new calls in one step).
#include "actor/invincibility.hpp"
#include "counted-allocations.hpp"
#include "monsters/klet.hpp"
#include "monsters/monster-world.hpp"
#include "monsters/mossing.hpp"

#include <benchmark/benchmark.h>
#include <chrono>

namespace zvz {
namespace {

constexpr int perKind = 200;

// Every monster awake from the start: out of its sleep, walking.
void populate(test::MonsterWorld& world, bool behave) {
    for (int i = 0; i < 2 * perKind; ++i) {
        const bool klet = i % 2 == 0;
        const float x = -1200.0f + static_cast<float>(i) * 6.0f;
        const Entity monster = world.spawn(klet ? EntityType::klet : EntityType::mossing, x, i % 4 < 2 ? 0 : 1);
        world.registry.remove<Invincible>(monster);
        const StateMachineContext context = world.at(monster);
        if (!behave) {
            setDefaultState(context, noopState);
        } else if (klet) {
            Klet::toWalk(context);
        } else {
            Mossing::toWalk(context);
        }
    }
}

void monsterStep(benchmark::State& state) {
    test::MonsterWorld world({2560, 640});
    world.placePlayer({1200, test::MonsterWorld::standingY});
    populate(world, state.range(0) == 1);
    // The first steps settle what grows once: contact buffers, tree tables,
    // the monsters' scratch lists.
    for (int i = 0; i < 100; ++i) {
        world.step();
    }
    double seconds = 0.0;
    uint64_t allocated = 0;
    for (auto _ : state) {
        const uint64_t before = bench::allocations.load(std::memory_order_relaxed);
        const auto start = std::chrono::steady_clock::now();
        world.step();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        allocated += bench::allocations.load(std::memory_order_relaxed) - before;
    }
    const auto steps = static_cast<double>(state.iterations());
    state.counters["ns_per_step"] = seconds * 1e9 / steps;
    state.counters["allocations_per_step"] = static_cast<double>(allocated) / steps;
}

// 0: the monsters stand in their final state; 1: they act.
BENCHMARK(monsterStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zvz

BENCHMARK_MAIN();
