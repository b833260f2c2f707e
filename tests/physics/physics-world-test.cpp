/*
 * Checks PhysicsWorld set-up and body bookkeeping: what create puts into the registry context, how
 * addBody fills the per-index lanes and the RigidBody component, how growing the lanes repoints
 * existing bodies, what removeEntity undoes and what it keeps, the monster wall spawner, and which
 * broken calls end the process. The World fixture creates the world in a fresh registry and keeps
 * a pointer to it from the context. entityAt creates entities until one reaches a wanted index, so
 * the lane slots at that index can be read directly.
 */
#include "physics/physics-world.hpp"
#include "physics/spatial-index.hpp"
#include "support/captured-log.hpp"
#include "support/physics-bodies.hpp"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::addBox;
using test::boxDefinition;
using test::capturedLog;

struct World {
    Registry registry;
    PhysicsWorld* world = nullptr;

    // 320 by 160 unless a test asks for another size.
    explicit World(Vector2 levelSize = {320, 160}) {
        PhysicsWorld::create(registry, levelSize);
        world = &registry.context<PhysicsWorld>();
    }

    // Entities up to and including index `index`; the last one is returned.
    Entity entityAt(uint32_t index) {
        Entity entity = registry.create();
        // Relies on a fresh registry handing out rising indices, so the loop ends at exactly
        // `index`.
        while (entity.index() < index) {
            entity = registry.create();
        }
        return entity;
    }
};

TEST(PhysicsWorld, CreationRegistersTheIndexAndTheWorld) {
    World level({320, 160});
    const PhysicsWorld& world = *level.world;
    EXPECT_EQ(world.gravity.x, 0.0f);
    EXPECT_EQ(world.gravity.y, 313.92f);
    EXPECT_EQ(world.registry, &level.registry);
    EXPECT_EQ(world.spatialIndex, &level.registry.context<SpatialIndex>());
    EXPECT_EQ(world.spatialIndex->tree.nodesUsed(), 0u);
    // The bounds are centred on the origin: half of 320 each way on x and half of 160 on y.
    EXPECT_EQ(world.levelBounds.min.x, -160);
    EXPECT_EQ(world.levelBounds.min.y, -80);
    EXPECT_EQ(world.levelBounds.max.x, 160);
    EXPECT_EQ(world.levelBounds.max.y, 80);
    EXPECT_TRUE(world.levelBoundsValid);
    EXPECT_EQ(world.collisionGroups.groupNames().size(), 12u);
    EXPECT_EQ(world.lanes.lanes[0].capacity(), 2u);
    EXPECT_TRUE(world.validate());

    // A level of size zero still creates a world, with bounds collapsed to the origin.
    const World startUp({0, 0});
    EXPECT_EQ(startUp.world->levelBounds.min.x, 0);
    EXPECT_EQ(startUp.world->levelBounds.max.y, 0);
}

TEST(PhysicsWorld, AddBodyWritesTheSlotsAndStoresTheComponent) {
    World level;
    const Entity crate = level.entityAt(5);
    const BodyDef definition = boxDefinition({16, 32});
    // Index 5 is read straight from the lanes below; addBody writes every slot, zeroing the motion
    // lanes.
    RigidBody& body = level.world->addBody(crate, {40, -8}, 2.0f, definition);
    EXPECT_EQ(&body, &level.registry.get<RigidBody>(crate));
    const BodyLanes& lanes = level.world->lanes;
    EXPECT_EQ(*lanes[Lane::gravityScale].slot(5), 1.0f);
    EXPECT_EQ(*lanes[Lane::positionX].slot(5), 40.0f);
    EXPECT_EQ(*lanes[Lane::positionY].slot(5), -8.0f);
    for (const Lane lane : {Lane::velocityX, Lane::velocityY, Lane::accelerationX, Lane::accelerationY,
                            Lane::rotation, Lane::angularVelocity, Lane::angularAcceleration}) {
        EXPECT_EQ(*lanes[lane].slot(5), 0.0f);
    }
    EXPECT_EQ(body.entity, crate);
    EXPECT_EQ(body.scale, 2.0f);
    EXPECT_EQ(body.definition.density, 1.0f);
    EXPECT_EQ(body.lastAcceleration.x, 0.0f);
    // Stored with the bounds of scale 1 until the next update.
    EXPECT_EQ(body.aabbMin.x, 32.0f);
    EXPECT_EQ(body.aabbMax.y, 8.0f);
    body.updateBounds();
    // With scale 2 the half sizes double: 40 - 16 = 24 and -8 + 32 = 24.
    EXPECT_EQ(body.aabbMin.x, 24.0f);
    EXPECT_EQ(body.aabbMax.y, 24.0f);
    EXPECT_TRUE(level.world->validate());
}

TEST(PhysicsWorld, StaticBodyHasNoGravityAndInfiniteDensity) {
    World level;
    const Entity wall = level.registry.create();
    const BodyDef definition = boxDefinition({16, 16}, true);
    RigidBody& body = level.world->addBody(wall, {0, 0}, 1.0f, definition);
    // A static body gets gravity scale 0 and infinite density in its own copy of the definition.
    EXPECT_EQ(*level.world->lanes[Lane::gravityScale].slot(wall.index()), 0.0f);
    EXPECT_EQ(body.definition.density, INFINITY);
    EXPECT_EQ(definition.density, 1.0f) << "the caller's definition is not changed";
    // Infinite density leaves the impulse no effect on the velocity.
    body.applyImpulse({100, 100});
    EXPECT_EQ(body.velocity().x, 0.0f);
    EXPECT_EQ(body.velocity().y, 0.0f);
}

TEST(PhysicsWorld, GrowingLanesRepointsEveryBodyAndSaysSoOnce) {
    World level;
    std::vector<Entity> bodies;
    // 127 bodies fit the lanes as they start, so no growth is logged.
    for (uint32_t index = 0; index < 127; ++index) {
        const Entity entity = level.registry.create();
        EXPECT_EQ(
            capturedLog([&] {
                level.world->addBody(entity, {static_cast<float>(index), -1}, 1.0f, boxDefinition({4, 4}));
            }),
            "")
            << index;
        bodies.push_back(entity);
    }
    EXPECT_EQ(level.world->lanes.lanes[0].length(), 2u);
    *level.registry.get<RigidBody>(bodies[3]).velocityX = 7.0f;

    const Entity grower = level.registry.create();
    ASSERT_EQ(grower.index(), 127u);
    // The body at index 127 makes the lanes grow; it is logged once, however many bodies are
    // repointed.
    EXPECT_EQ(capturedLog([&] {
                  level.world->addBody(grower, {0, 0}, 1.0f, boxDefinition({4, 4}));
              }),
              "info: RIGID BODY POINTERS INVALIDATED\n");
    EXPECT_EQ(level.world->lanes.lanes[0].capacity(), 5u);
    EXPECT_TRUE(level.world->validate());
    for (uint32_t index = 0; index < 127; ++index) {
        // Each body still reads its own position through its repointed slot.
        EXPECT_EQ(level.registry.get<RigidBody>(bodies[index]).position().x, static_cast<float>(index));
    }
    EXPECT_EQ(level.registry.get<RigidBody>(bodies[3]).velocity().x, 7.0f);

    // A first body far out grows the lanes in one go.
    World far;
    // Index 5000 as the first body: one addBody grows every lane to fit it.
    far.world->addBody(far.entityAt(5000), {0, 0}, 1.0f, boxDefinition({4, 4}));
    EXPECT_EQ(far.world->lanes.lanes[9].capacity(), 119u);
    EXPECT_TRUE(far.world->validate());
}

TEST(PhysicsWorld, RemovingTakesTheBodyOutOfItsGroups) {
    World level;
    CollisionGroups& groups = level.world->collisionGroups;
    const Entity ground = addBox(level.registry, {0, 100}, {320, 16}, true);
    groups.add(ground, "ground");
    const Entity door = level.registry.create();
    groups.add(door, "devices");
    groups.add(door, "onlyCollidesWithGround");
    level.world->addBody(door, {0, 0}, 1.0f, boxDefinition({16, 48}));
    *level.world->lanes[Lane::positionX].slot(door.index()) = 12.0f;
    ASSERT_TRUE(groups.canCollide(ground, door));

    // Removal takes away both the component and every group membership, so the pair can no longer
    // collide.
    level.world->removeEntity(door);
    EXPECT_FALSE(level.registry.has<RigidBody>(door));
    EXPECT_FALSE(groups.isMember(door, "devices"));
    EXPECT_FALSE(groups.isMember(door, "onlyCollidesWithGround"));
    EXPECT_FALSE(groups.canCollide(ground, door));
    EXPECT_EQ(*level.world->lanes[Lane::positionX].slot(door.index()), 12.0f) << "slots keep their values";

    // A body in no group can be removed as well, without touching the others.
    const Entity loner = addBox(level.registry, {50, 0}, {8, 8});
    level.world->removeEntity(loner);
    EXPECT_FALSE(level.registry.has<RigidBody>(loner));
    EXPECT_TRUE(level.registry.has<RigidBody>(ground));
    EXPECT_TRUE(level.world->validate());
}

TEST(PhysicsWorld, MonsterWallStopsOnlyMonsters) {
    World level;
    // Size {1, 3} becomes a 16 by 48 rectangle, and the bounds 92 to 108 by 16 to 64 centre it on
    // (100, 40).
    spawnMonsterWall(level.registry, {100, 40}, {1, 3});
    const auto& bodies = level.registry.storageFor<RigidBody>();
    ASSERT_EQ(bodies.set().size(), 1u);
    const Entity wall = bodies.set().dense()[0];
    const RigidBody& body = level.registry.get<RigidBody>(wall);
    EXPECT_TRUE(body.definition.isStatic);
    EXPECT_TRUE(body.definition.collides);
    EXPECT_EQ(body.definition.density, INFINITY);
    EXPECT_EQ(std::get<RectangleShape>(body.definition.shape).size.x, 16.0f);
    EXPECT_EQ(std::get<RectangleShape>(body.definition.shape).size.y, 48.0f);
    EXPECT_EQ(body.aabbMin.x, 92.0f);
    EXPECT_EQ(body.aabbMin.y, 16.0f);
    EXPECT_EQ(body.aabbMax.x, 108.0f);
    EXPECT_EQ(body.aabbMax.y, 64.0f);

    CollisionGroups& groups = level.world->collisionGroups;
    EXPECT_TRUE(groups.isMember(wall, "onlyCollidesWithMonsters"));
    const Entity monster = level.registry.create();
    const Entity player = level.registry.create();
    groups.add(monster, "monsters");
    groups.add(player, "player");
    // A monster collides with the wall; the player does not.
    EXPECT_TRUE(groups.canCollide(monster, wall));
    EXPECT_FALSE(groups.canCollide(player, wall));
}

TEST(PhysicsWorldDeathTest, BrokenContractsAreFatal) {
    World level;
    const Entity body = addBox(level.registry, {0, 0}, {8, 8});
    // Each broken call exits with code 3: a second body for the same entity, a body for a
    // destroyed entity, removing one, and a second world in the same registry.
    EXPECT_EXIT(level.world->addBody(body, {0, 0}, 1.0f, boxDefinition({8, 8})), testing::ExitedWithCode(3),
                "reached unreachable code");
    const Entity gone = level.registry.create();
    level.registry.destroy(gone);
    EXPECT_EXIT(level.world->addBody(gone, {0, 0}, 1.0f, boxDefinition({8, 8})), testing::ExitedWithCode(3),
                "reached unreachable code");
    EXPECT_EXIT(level.world->removeEntity(gone), testing::ExitedWithCode(3), "reached unreachable code");
    EXPECT_EXIT(PhysicsWorld::create(level.registry, {0, 0}), testing::ExitedWithCode(3),
                "reached unreachable code");
}

} // namespace
} // namespace zvz
