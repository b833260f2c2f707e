/*
 * Tests that registry hooks tie an entity's life to the physics world. Destroying an entity with a
 * rigid body takes it out of its collision groups and out of body storage. Adding a death
 * component to a body stops it, exempts it from gravity and later yields one spawn request at its
 * centre. Each test builds its own Level, so no state is shared between tests.
 */
#include "actor/death-drop.hpp"
#include "actor/death.hpp"
#include "actor/service-hooks.hpp"
#include "actor/spawn-request.hpp"
#include "entity-world/random-source.hpp"
#include "physics/body-hooks.hpp"
#include "physics/markers.hpp"
#include "physics/physics-world.hpp"
#include "support/physics-bodies.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::addBox;

// A registry whose context holds a physics world; `world` points into that context and is valid
// only while this Level's registry lives.
struct Level {
    Registry registry;
    PhysicsWorld* world = nullptr;

    Level() {
        // Creating the world registers it in the registry's context for a 320 x 160 level; the
        // next line fetches it back by type.
        PhysicsWorld::create(registry, {320, 160});
        world = &registry.context<PhysicsWorld>();
    }
};

TEST(BodyHooks, DestroyingAnEntityTakesItsBodyOutOfTheWorld) {
    Level level;
    const Entity ground = addBox(level.registry, {0, 40}, {64, 8}, true);
    const Entity crate = addBox(level.registry, {0, 0}, {8, 8});
    CollisionGroups& groups = level.world->collisionGroups;
    groups.add(ground, "ground");
    groups.add(crate, "items");
    // The crate and the ground must be able to collide before the destroy, or the false result
    // after it would prove nothing.
    ASSERT_TRUE(groups.canCollide(crate, ground));

    destroyEntity(level.registry, crate);
    EXPECT_FALSE(level.registry.valid(crate));
    EXPECT_FALSE(groups.isMember(crate, "items"));
    EXPECT_FALSE(groups.canCollide(crate, ground));
    // Only the ground's body is left in RigidBody storage once the crate is gone.
    EXPECT_EQ(level.registry.storageFor<RigidBody>().set().size(), 1u);
    EXPECT_TRUE(level.world->validate());
}

TEST(BodyHooks, ADyingBodyStopsAndDropsAtItsCentre) {
    Level level;
    double gameClock = 0.0;
    // The hook must be connected before the DeathComponent is added below, because adding that
    // component is what triggers the stop.
    connectDeathHook(level.registry, gameClock);
    level.registry.setContext(Io{});
    const Entity klet = addBox(level.registry, {30, -10}, {8, 12});
    const RigidBody& body = level.registry.get<RigidBody>(klet);
    *body.velocityX = 5.0f;
    *body.velocityY = -7.0f;
    level.registry.add(klet, DeathDrop::ofSingle({}));

    // Adding the component by itself zeroes the velocity of (5, -7) set above and adds NoGravity,
    // with no system run in between.
    level.registry.add(klet, DeathComponent{});
    EXPECT_EQ(body.velocity().x, 0.0f);
    EXPECT_EQ(body.velocity().y, 0.0f);
    EXPECT_TRUE(level.registry.has<NoGravity>(klet));
    // The single drop becomes one Materialize request placed at (30, -10), the centre the box was
    // created at.
    spawnDeathDrops(level.registry);
    const auto& requests = level.registry.storageFor<SpawnComponent>();
    ASSERT_EQ(requests.set().size(), 1u);
    const Vector2 position = std::get<SpawnComponent::Materialize>(
                                 level.registry.get<SpawnComponent>(requests.set().dense()[0]).request)
                                 .entity.position;
    EXPECT_EQ(position.x, 30.0f);
    EXPECT_EQ(position.y, -10.0f);
}

} // namespace
} // namespace zvz
