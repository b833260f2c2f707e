/*
 * Carries out the outward actions that every device shares. It walks a device's target references
 * and signals each one by id. It also toggles membership in the devices collision group, restarts
 * and shows an animation, and plays a sound through the asset hooks.
 */
#include "devices/device-outputs.hpp"

#include "actor/service-hooks.hpp"
#include "assets/animation-playback.hpp"
#include "physics/physics-world.hpp"

namespace zvz {

void signalTargetsOn(const StateMachineContext& context, std::span<const EntityReference> targets) {
    for (const EntityReference& target : targets) {
        signalDeviceByUuid(context, target.entityId);
    }
}

void signalTargetsOff(const StateMachineContext& context, std::span<const EntityReference> targets) {
    for (const EntityReference& target : targets) {
        signalDeviceOffByUuid(context, target.entityId);
    }
}

void setSolidDevice(const StateMachineContext& context, bool solid) {
    constexpr std::string_view solidGroup = "devices";
    CollisionGroups& groups = context.registry->context<PhysicsWorld>().collisionGroups;
    if (!solid) {
        groups.leave(context.entity, solidGroup);
    } else if (!groups.isMember(context.entity, solidGroup)) {
        groups.add(context.entity, solidGroup);
    }
}

void showAnimation(const StateMachineContext& context, std::string_view name, bool loop) {
    playAnimation(*context.registry, context.entity, name, true, loop, context.time);
    showCurrentFrame(*context.registry, context.entity);
}

void playDeviceSound(const StateMachineContext& context, std::string_view name) {
    // The asset hooks are read without a check, so the world must provide them.
    context.registry->context<AssetHooks>().playSound(*context.registry, name);
}

} // namespace zvz
