// One world step of 0.01 seconds through Game::update on a level of 2,560 x
// 640 pixels with 200 klets and 200 mossings, all awake (walking, idling,
// hopping), the player at the east end, where the nearest klets strike and
// throw rocks at him: once with their own states, once with the
// same monsters standing in the final state. The difference of the two is
// the monster systems' share of a step. Reports "ns_per_step" and
// "allocations_per_step" (operator new calls in one step), split by steps
// that made entities (rocks, strikes) and quiet ones (timed-steps.hpp).
#include "actor/invincibility.hpp"
#include "monsters/klet.hpp"
#include "monsters/monster-world.hpp"
#include "monsters/mossing.hpp"
#include "timed-steps.hpp"

#include <benchmark/benchmark.h>

namespace zvz {
namespace {

constexpr int perKind = 200;

// Every monster awake from the start: out of its sleep, walking.
void populate(test::MonsterWorld& world, bool behave) {
    for (int i = 0; i < 2 * perKind; ++i) {
        const bool klet = i % 2 == 0;
        const float x = -1200.0f + static_cast<float>(i) * 6.0f;
        const Entity monster =
            world.spawn(klet ? EntityType::klet : EntityType::mossing, x, i % 4 < 2 ? 0 : 1);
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
    bench::timeSteps(state, world, 100);
}

// 0: the monsters stand in their final state; 1: they act.
BENCHMARK(monsterStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zvz

BENCHMARK_MAIN();
