/*
 * Moves each entity that has both an `Offset` and a body to its parent's body position plus the
 * offset, writing through the body's position slots.
 */
#include "physics/offset-followers.hpp"

#include "actor/offset.hpp"
#include "physics/rigid-body.hpp"

namespace zvz {

void followOffsets(Registry& registry) {
    TypedStorage<Offset>& offsets = registry.storageFor<Offset>();
    TypedStorage<RigidBody>& bodies = registry.storageFor<RigidBody>();
    for (const Entity entity : registry.view<Offset, RigidBody>()) {
        const Offset& offset = offsets.valueOf(entity);
        if (!registry.valid(offset.parent) || !bodies.set().contains(offset.parent)) {
            continue;
        }
        // Each entity reads its parent as it stands at that moment of the walk, so a parent that
        // is itself a follower and comes later passes on its earlier position.
        const RigidBody& parent = bodies.valueOf(offset.parent);
        RigidBody& body = bodies.valueOf(entity);
        *body.positionX = *parent.positionX + offset.offset.x;
        *body.positionY = *parent.positionY + offset.offset.y;
    }
}

} // namespace zvz
