// One world step of 0.01 seconds through Game::update: on a world with
// nothing in it but the player, and on worlds of 200 to 2,000 entities a
// third of which follow a parent by an offset, a third of which are
// characters and a third pickups, all animated and standing still. Reports
// "ns_per_step" and "allocations_per_step" (operator new calls in one step),
// with the share of quiet steps (timed-steps.hpp): all of them here.
#include "actor/offset.hpp"
#include "assets/animation-playback.hpp"
#include "assets/sprite.hpp"
#include "devices/pickups.hpp"
#include "dialogues/npc.hpp"
#include "support/stepped-world.hpp"
#include "timed-steps.hpp"

#include <benchmark/benchmark.h>

namespace zvz {
namespace {

// A game with its records, a level of 2,560 x 1,280 pixels and a player.
struct BenchWorld : test::SteppedWorld {
    AnimationSet set;

    BenchWorld() : SteppedWorld({2560, 1280}) {
        addStandInPlayer({0, 0}, {16, 16});
        set = test::sheetAnimations(registry, {{"Idle", 4}, {"Spawn", 3}, {"Talking", 4}}, 0.1f);
    }

    Entity animatedAt(Vector2 position, std::string_view name, bool loop) {
        const Entity entity = addStillBody(position, {16, 16});
        registry.add(entity, set);
        addAnimation(registry, entity, set, name, true, loop, 0.0);
        return entity;
    }

    void populate(int64_t entities) {
        Entity lastCharacter = game.player;
        for (int64_t i = 0; i < entities; ++i) {
            const Vector2 position{static_cast<float>(i % 100) * 24.0f - 1200.0f,
                                   static_cast<float>(i / 100) * 24.0f - 600.0f};
            switch (i % 3) {
            case 0: {
                const Entity follower = animatedAt(position, "Idle", true);
                registry.add(follower, Offset{.offset = {0, -8}, .parent = lastCharacter});
                break;
            }
            case 1: {
                lastCharacter = animatedAt(position, "Idle", true);
                const auto kind = static_cast<NpcKind>(i % 4);
                registry.add(lastCharacter, HorizontalDirection{false});
                registry.add(lastCharacter, NpcDefinition::of(kind));
                registry.add(lastCharacter, Npc{.kind = kind, .isTalking = false, .animationChanged = true});
                break;
            }
            default: {
                const Entity pickup = animatedAt(position, "Spawn", false);
                registry.add(pickup, ItemPickup{ItemPickupKind::smallGem});
                break;
            }
            }
        }
    }
};

void worldStep(benchmark::State& state) {
    BenchWorld world;
    world.populate(state.range(0));
    bench::timeSteps(state, world, 10);
}

BENCHMARK(worldStep)->Arg(0)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zvz

BENCHMARK_MAIN();
