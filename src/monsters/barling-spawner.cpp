#include "monsters/barling-spawner.hpp"

#include "actor/death.hpp"
#include "actor/service-hooks.hpp"
#include "actor/spawn-request.hpp"
#include "entity-world/random-source.hpp"
#include "monsters/barling.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/rigid-body.hpp"
#include "platform/panic.hpp"
#include "state-machine/state-machine.hpp"

#include <array>
#include <cstring>

namespace zvz {
namespace {

constexpr std::string_view defaultMachine = "default";
constexpr uint8_t barlingLooks = 4;

// Sixteen bytes of two draws of the game's random source, as a version-4 id.
Uuid freshId(Registry& registry) {
    RandomSource& random = registry.context<RandomSource>();
    std::array<uint8_t, 16> bytes{};
    for (size_t half = 0; half < 2; ++half) {
        const uint64_t draw = random.nextBits();
        std::memcpy(bytes.data() + half * 8, &draw, sizeof draw);
    }
    return Uuid::fromRandomBytes(bytes);
}

} // namespace

void BarlingSpawner::setUp(const StateMachineContext& context) {
    context.registry->add(context.entity, BarlingSpawner{});
    setDefaultState(context, initialState);
}

void BarlingSpawner::initialState(const StateMachineContext& context) {
    goToSleep(context, sleepState);
}

void BarlingSpawner::sleepState(const StateMachineContext& context) {
    wakeWhenSeen(context, activeState);
}

void BarlingSpawner::activeState(const StateMachineContext& context) {
    if (onHit(context, {std::nullopt, true})) {
        // One burst only, even when "Spawn" ends in this very step.
        burst(context, true);
        return;
    }
    if (StateMachine::timerDone(context)) {
        burst(context, false);
    }
}

void BarlingSpawner::burst(const StateMachineContext& context, bool hurtOnSpawn) {
    if (StateMachine::get(context, defaultMachine) != nullptr) {
        StateMachine::transition(context, defaultMachine, {nullptr, noopState, nullptr});
    }
    spawnBarlings(context, hurtOnSpawn);
}

void BarlingSpawner::spawnBarlings(const StateMachineContext& context, bool hurtOnSpawn) {
    Registry& registry = *context.registry;
    const RigidBody& body = context.get<RigidBody>();
    const auto* rectangle = std::get_if<RectangleShape>(&body.definition.shape);
    if (rectangle == nullptr) {
        panicUnreachable();
    }
    // Across, its body's centre; down, where each barling stands on what the
    // spawner stood on. Put at the centre's height, a barling's body would
    // reach ten pixels into that floor, sink into it and walk about inside
    // it, under the walls that hold monsters on the surface.
    const Bounds bounds = body.bounds();
    const Vector2 release{centreOf(bounds).x - rectangle->offset.x, bounds.max.y - Barling::feet};
    const SceneHooks& scene = registry.context<SceneHooks>();
    for (uint8_t look = 0; look < barlingLooks; ++look) {
        SceneEntityRequest barling{freshId(registry), scene.barlingType(look), release, {0, 0}};
        registry.createWithComponent(SpawnComponent::materialize(std::move(barling), hurtOnSpawn));
    }
    if (!registry.has<DeathComponent>(context.entity)) {
        registry.add(context.entity, DeathComponent{.until = 0.0, .hasTimer = true, .beforeDestroy = nullptr});
    }
}

} // namespace zvz
