#include "actor/death.hpp"
#include "actor/entity-spawner.hpp"
#include "actor/spawn-request.hpp"
#include "combat/spawn-requests.hpp"
#include "entity-world/entity-id.hpp"
#include "entity-world/random-source.hpp"
#include "entity-world/registry.hpp"
#include "physics/rigid-body.hpp"
#include "platform/log.hpp"
#include "player/pickup.hpp"
#include "state-machine/delayed-call.hpp"

#include <cmath>
#include <numbers>
#include <vector>

namespace zvz {
namespace {

// A released pickup waits this long before it can be collected.
constexpr double pickupDelay = 0.5;
// Pixels per second added to a released entity's velocity.
constexpr float launchSpeed = 50.0f;

// The Pickup a spawner keeps off an entity it has just released. A component
// rather than a loose allocation, so that it goes with its entity whenever
// that is destroyed before the delay is over.
struct KeptPickup {
    static constexpr std::string_view typeName = "spawner.KeptPickup";

    Pickup pickup;
};

// The push-off angle lies between pi/4 and 3 pi/4 from +x towards +y (y grows
// downward). The push is an impulse of the speed times the mass, as every
// impulse is, so the velocity gains the speed up to rounding.
void launch(Registry& registry, Entity entity) {
    const float r = registry.context<RandomSource>().nextUnitFloat();
    const float angle = std::numbers::pi_v<float> / 4.0f + r * std::numbers::pi_v<float> / 2.0f;
    RigidBody& body = registry.get<RigidBody>(entity);
    if (body.definition.isStatic) {
        return;
    }
    const float mass = massOf(body.definition);
    body.applyImpulse({launchSpeed * mass * std::cos(angle), launchSpeed * mass * std::sin(angle)});
}

void delayPickup(Registry& registry, Entity entity, const Uuid& id, double now) {
    if (!registry.has<Pickup>(entity)) {
        logError("Spawned entity with id {} is no pickup", id);
        return;
    }
    registry.add(entity, KeptPickup{registry.getCopy<Pickup>(entity)});
    registry.remove<Pickup>(entity);
    registry.add(entity, DelayedCall{&Spawner::releaseSpawnedRecord, now + pickupDelay, nullptr});
}

enum class Release : uint8_t { done, stepOver };

Release release(Registry& registry, Entity spawnerEntity, double now) {
    EntitySpawner& spawner = registry.get<EntitySpawner>(spawnerEntity);
    spawner.nextSpawnAt += spawner.totalDuration / static_cast<double>(spawner.numberOfSpawns);
    spawner.numberOfSpawned += 1;
    if (spawner.spawns.empty()) {
        logError("Spawner has nothing to spawn");
        spawner.numberOfSpawned = spawner.numberOfSpawns;
        return Release::done;
    }
    SceneEntityRequest made{Uuid::random(registry),
                            spawner.spawns.front(),
                            centreOf(registry.get<RigidBody>(spawnerEntity).bounds()),
                            {0.0f, 0.0f}};
    if (!materializeRequested(registry, made, std::nullopt, now)) {
        return Release::done;
    }
    const std::optional<Entity> spawned = findEntityByUuid(registry, made.id);
    if (!spawned) {
        logSpawnedEntityNotFound(made.id);
        return Release::stepOver;
    }
    if (registry.has<RigidBody>(*spawned)) {
        launch(registry, *spawned);
    }
    delayPickup(registry, *spawned, made.id, now);
    return Release::done;
}

} // namespace

void runSpawners(Registry& registry, double now) {
    // A copy: a released entity may be a spawner itself.
    const std::span<const Entity> members = registry.storageFor<EntitySpawner>().set().dense();
    const std::vector<Entity> spawners(members.begin(), members.end());
    for (const Entity entity : spawners) {
        if (!registry.valid(entity) || !registry.has<EntitySpawner>(entity)) {
            continue;
        }
        const EntitySpawner& spawner = registry.get<EntitySpawner>(entity);
        if (spawner.numberOfSpawned >= spawner.numberOfSpawns) {
            if (!registry.has<DeathComponent>(entity)) {
                registry.add(entity, DeathComponent{.until = 0.0, .hasTimer = true});
            }
            continue;
        }
        if (now < spawner.nextSpawnAt) {
            continue;
        }
        // An entity that cannot be found again leaves the others for the next step.
        if (release(registry, entity, now) == Release::stepOver) {
            return;
        }
    }
}

void Spawner::releaseSpawnedRecord(Registry& registry, Entity entity, void* /*record*/) {
    const Pickup kept = registry.getCopy<KeptPickup>(entity).pickup;
    registry.remove<KeptPickup>(entity);
    registry.put(entity, kept);
}

} // namespace zvz
