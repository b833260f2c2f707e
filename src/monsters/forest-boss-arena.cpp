/*
 * Holds the helpers that the forest boss's parts share. They find the boss body and tell whether
 * the arena's enter-area activator has fired. They also press level devices by fixed id, kill
 * entities at once and test the player against a box placed relative to the boss. None of them
 * keeps state; each reads the registry it is given.
 */
#include "monsters/forest-boss-arena.hpp"

#include "actor/device-signal.hpp"
#include "actor/service-hooks.hpp"
#include "entity-world/entity-id.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/rigid-body.hpp"
#include "state-machine/dying.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz {

// Goes by the dense order of the ForestBoss storage: with several bosses only the first counts,
// and with none the result is nullopt.
std::optional<Entity> firstForestBoss(Registry& registry) {
    const std::span<const Entity> bosses = registry.storageFor<ForestBoss>().set().dense();
    if (bosses.empty()) {
        return std::nullopt;
    }
    return bosses.front();
}

// False when the activator id is missing from the level, when no SceneHooks are set, or when their
// isEnterAreaActivated is unset. Otherwise the result is whatever that hook returns.
bool isBossArenaActivated(Registry& registry) {
    const std::optional<Entity> activator = findEntityByUuid(registry, arena::activator);
    if (!activator || !registry.hasContext<SceneHooks>()) {
        return false;
    }
    const SceneHooks& hooks = registry.context<SceneHooks>();
    return hooks.isEnterAreaActivated != nullptr && hooks.isEnterAreaActivated(registry, *activator);
}

namespace arena {

void press(const StateMachineContext& context, const Uuid& id) {
    Registry& registry = *context.registry;
    const std::optional<Entity> device = findEntityByUuid(registry, id);
    // A level that names the id on something other than a device cannot be
    // pressed; it is skipped like an id nobody carries.
    if (device && registry.has<DeviceComponent>(*device)) {
        // The signal carries the registry, the current time and the device's own entity.
        sendSignal(registry.get<DeviceComponent>(*device), {&registry, context.time, *device}, SignalKind::press);
    }
}

void killAtOnce(Registry& registry, Entity entity) {
    // An existing DeathComponent is left alone, so a death already under way keeps its own timing.
    if (registry.valid(entity) && !registry.has<DeathComponent>(entity)) {
        registry.add(entity, DeathComponent{.until = 0.0, .hasTimer = true, .beforeDestroy = nullptr});
    }
}

Vector2 bodyCentre(Registry& registry, Entity entity) {
    return centreOf(registry.get<RigidBody>(entity).bounds());
}

bool playerInBox(const StateMachineContext& boss, Vector2 offset, Vector2 size) {
    Registry& registry = *boss.registry;
    const Vector2 centre = bodyCentre(registry, boss.entity);
    // Example: a body centre of (500, 300), offset (-184, 24) and size (16, 48) give a box from
    // (308, 300) to (324, 348).
    const Vector2 boxMin{centre.x + offset.x - size.x * 0.5f, centre.y + offset.y - size.y * 0.5f};
    const Vector2 boxMax{boxMin.x + size.x, boxMin.y + size.y};
    const Bounds player = registry.get<RigidBody>(playerEntity(registry)).bounds();
    // The comparisons are strict, so a player only touching the box's edge is not inside.
    return boxMin.x < player.max.x && player.min.x < boxMax.x && boxMin.y < player.max.y &&
           player.min.y < boxMax.y;
}

ForestBoss& record(Registry& registry) {
    // Dereferences the optional unchecked, so callers must know a boss exists.
    return registry.get<ForestBoss>(*firstForestBoss(registry));
}

bool machineEnabled(const StateMachineContext& context) {
    const StateMachineInternal* machine = StateMachine::get(context, "default");
    // A missing machine counts as switched off.
    return machine != nullptr && machine->enabled;
}

} // namespace arena
} // namespace zvz
