/*
 * Sets up and keeps the physics context. `create` registers the `SpatialIndex` before the
 * `PhysicsWorld`, which then keeps raw pointers to it and to the registry, so it must run before
 * any body is added. `addBody` writes a body's lane slots, re-points every existing body when the
 * lanes have moved, then adds the component. `validate` checks that every component still points
 * at its own slots.
 */
#include "physics/physics-world.hpp"

#include "entity-world/registry.hpp"
#include "physics/body-hooks.hpp"
#include "physics/spatial-index.hpp"
#include "platform/log.hpp"

#include <cmath>
#include <limits>

namespace zvz {

void PhysicsWorld::create(Registry& registry, Vector2 levelSize) {
    // The index is registered first so the world can hold its address.
    registry.setContext(SpatialIndex(registry));
    SpatialIndex& spatialIndex = registry.context<SpatialIndex>();
    registry.storageFor<RigidBody>();

    PhysicsWorld world;
    world.registry = &registry;
    world.spatialIndex = &spatialIndex;
    world.setLevelBounds(levelSize);
    // From here the world lives in the registry; later setup goes through `registered`, not the
    // moved-from local.
    registry.setContext(std::move(world));

    PhysicsWorld& registered = registry.context<PhysicsWorld>();
    registered.gravity = gravityAcceleration;
    registered.collisionGroups.addDefaultGroupsAndPairs();
    registerBodyHooks(registry);
}

void PhysicsWorld::setLevelBounds(Vector2 levelSize) {
    // A level 320 x 240 gives (-160, -120) to (160, 120).
    levelBounds = {{-levelSize.x / 2.0f, -levelSize.y / 2.0f}, {levelSize.x / 2.0f, levelSize.y / 2.0f}};
    levelBoundsValid = true;
}

RigidBody& PhysicsWorld::addBody(Entity entity, Vector2 position, float scale, const BodyDef& definition) {
    const uint32_t index = entity.index();
    // The lanes grow to cover this index before any slot is written; `moved` reports whether their
    // storage was reallocated.
    const bool moved = lanes.growAllFor(index);
    *lanes[Lane::gravityScale].slot(index) = definition.isStatic ? 0.0f : 1.0f;
    *lanes[Lane::positionX].slot(index) = position.x;
    *lanes[Lane::positionY].slot(index) = position.y;
    for (const Lane zeroed : {Lane::velocityX, Lane::velocityY, Lane::accelerationX, Lane::accelerationY,
                              Lane::rotation, Lane::angularVelocity, Lane::angularAcceleration}) {
        *lanes[zeroed].slot(index) = 0.0f;
    }

    TypedStorage<RigidBody>& bodies = registry->storageFor<RigidBody>();
    // A reallocation leaves every stored body pointing at freed slots; the new body is not stored
    // yet and is pointed separately below.
    if (moved) {
        logInfo("RIGID BODY POINTERS INVALIDATED");
        for (const Entity existing : bodies.set().dense()) {
            bodies.valueOf(existing).pointInto(lanes, existing.index());
        }
    }

    RigidBody body;
    body.pointInto(lanes, index);
    body.definition = definition;
    body.entity = entity;
    body.updateBounds();
    registry->add(entity, std::move(body));

    // The local `body` was moved into storage, so the stored copy is fetched again.
    RigidBody& stored = bodies.valueOf(entity);
    stored.scale = scale;
    if (definition.isStatic) {
        // Only the stored copy changes; the caller's `definition` keeps its density.
        stored.definition.density = std::numeric_limits<float>::infinity();
    }
    return stored;
}

void PhysicsWorld::removeEntity(Entity entity) {
    // Group membership is dropped before the component goes.
    collisionGroups.removeEverywhere(entity);
    registry->remove<RigidBody>(entity);
}

bool PhysicsWorld::validate() const {
    if (!lanes.validate() || !collisionGroups.validate()) {
        return false;
    }
    TypedStorage<RigidBody>& bodies = registry->storageFor<RigidBody>();
    for (const Entity entity : bodies.set().dense()) {
        const RigidBody& body = bodies.valueOf(entity);
        RigidBody expected;
        expected.pointInto(lanes, entity.index());
        // Compares slot addresses, not values, against a body freshly pointed at the same index.
        const bool pointsHome =
            body.positionX == expected.positionX && body.positionY == expected.positionY &&
            body.velocityX == expected.velocityX && body.velocityY == expected.velocityY &&
            body.accelerationX == expected.accelerationX && body.accelerationY == expected.accelerationY &&
            body.rotation == expected.rotation && body.angularVelocity == expected.angularVelocity &&
            body.angularAcceleration == expected.angularAcceleration;
        if (!pointsHome || body.entity != entity) {
            logError("physics world: the body of entity {:#x} does not point at its own lane slots",
                     entity.value);
            return false;
        }
    }
    return true;
}

void spawnMonsterWall(Registry& registry, Vector2 position, Vector2 sizeInTiles) {
    const Entity wall = registry.create();
    PhysicsWorld& world = registry.context<PhysicsWorld>();
    world.collisionGroups.add(wall, "onlyCollidesWithMonsters");
    // A wall 2 x 3 tiles is 32 x 48 pixels.
    const Vector2 size{sizeInTiles.x * pixelsPerTile, sizeInTiles.y * pixelsPerTile};
    world.addBody(wall, position, 1.0f, BodyDef{rectangleShape(size), 1.0f, 0.0f, true, true});
}

} // namespace zvz
