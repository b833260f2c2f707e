/*
 * Takes an entity down in a fixed order. Its state machines go first. Its body goes next, and only
 * when the physics hooks are registered and it has one. Its handle and components go last.
 */
#include "actor/death.hpp"
#include "actor/service-hooks.hpp"
#include "platform/panic.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz {

void destroyEntity(Registry& registry, Entity entity) {
    if (!registry.valid(entity)) {
        panicUnreachable();
    }
    deinitStateMachine(registry, entity);
    if (registry.hasContext<BodyHooks>()) {
        const BodyHooks& bodies = registry.context<BodyHooks>();
        if (registry.hasComponent(bodies.bodyType, entity)) {
            bodies.removeBody(registry, entity);
        }
    }
    registry.destroy(entity);
}

} // namespace zvz
