/*
 * Takes a used-up device out of physics and hides it: with a body it leaves the physics world,
 * without one only its collision groups.
 */
#include "devices/vanish.hpp"

#include "assets/sprite.hpp"
#include "physics/physics-world.hpp"

namespace zvz {

void vanishDevice(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    PhysicsWorld& world = registry.context<PhysicsWorld>();
    if (registry.has<RigidBody>(context.entity)) {
        world.removeEntity(context.entity);
    } else {
        world.collisionGroups.removeEverywhere(context.entity);
    }
    registry.put(context.entity, Invisible{});
}

} // namespace zvz
