/*
 * Fills a BodyHooks record with lambdas over the PhysicsWorld and RigidBody components and stores
 * it in the registry's context, so code that holds only the registry can remove, freeze or locate
 * a body.
 */
#include "physics/body-hooks.hpp"

#include "actor/service-hooks.hpp"
#include "entity-world/registry.hpp"
#include "physics/markers.hpp"
#include "physics/physics-world.hpp"

namespace zvz {

void registerBodyHooks(Registry& registry) {
    BodyHooks hooks;
    hooks.bodyType = typeIdOf<RigidBody>;
    hooks.removeBody = [](Registry& owner, Entity entity) {
        owner.context<PhysicsWorld>().removeEntity(entity);
    };
    // Freezing adds NoGravity even to an entity without a RigidBody; the velocity is zeroed only
    // where a body exists.
    hooks.freezeBody = [](Registry& owner, Entity entity) {
        owner.put(entity, NoGravity{});
        if (owner.has<RigidBody>(entity)) {
            const RigidBody& body = owner.get<RigidBody>(entity);
            *body.velocityX = 0.0f;
            *body.velocityY = 0.0f;
        }
    };
    hooks.bodyCentre = [](Registry& owner, Entity entity) {
        return centreOf(owner.get<RigidBody>(entity).bounds());
    };
    registry.setContext(hooks);
}

} // namespace zvz
