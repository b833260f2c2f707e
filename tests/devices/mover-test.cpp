/*
 * Builds a mover from a scene entity, checks the mover and the two side walls it creates, then
 * pushes the mover and checks that both walls land on its position. The walls are gathered as
 * every entity carrying an Offset, which in this world only the mover's walls do. The check
 * against the listed centres therefore relies on the storage giving the left wall first.
 */
#include "actor/offset.hpp"
#include "devices/mover.hpp"
#include "scene-device-world.hpp"
#include "physics/markers.hpp"
#include "physics/offset-followers.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using World = test::SceneDeviceWorld;

TEST(Mover, ItsSideWallsSitInsideItsEdgesAndFollowItWhenPushed) {
    World world;
    Registry& registry = world.registry;
    const SceneEntity made = world.sceneEntity(EntityType::mover, std::monostate{}, {0, 0}, {1, 1});
    const Entity mover = materializeMover(registry, made, World::drawLayer, world.now());
    EXPECT_TRUE(registry.has<Mover>(mover));
    EXPECT_TRUE(registry.context<PhysicsWorld>().collisionGroups.isMember(mover, "onlyCollidesWithGround"));
    EXPECT_FALSE(registry.get<RigidBody>(mover).definition.isStatic);

    std::vector<Entity> walls;
    for (const Entity wall : registry.storageFor<Offset>().set().dense()) {
        walls.push_back(wall);
    }
    ASSERT_EQ(walls.size(), 2u);
    const std::array<float, 2> centres{-30.0f, 30.0f};
    for (size_t i = 0; i < walls.size(); ++i) {
        const RigidBody& body = registry.get<RigidBody>(walls[i]);
        EXPECT_FLOAT_EQ((body.aabbMin.x + body.aabbMax.x) / 2, centres[i]) << i;
        EXPECT_FLOAT_EQ(body.aabbMax.x - body.aabbMin.x, 4.0f) << i;
        EXPECT_FLOAT_EQ(body.aabbMax.y - body.aabbMin.y, 32.0f) << i;
        EXPECT_TRUE(registry.has<NoGravity>(walls[i]) && registry.has<NoAirDrag>(walls[i])) << i;
        EXPECT_TRUE(registry.context<PhysicsWorld>().collisionGroups.isMember(walls[i], "devices")) << i;
    }

    *registry.get<RigidBody>(mover).velocityX = 80.0f;
    world.steps(20);
    // This runs after the steps so that the walls copy the mover's final position. The exact
    // equality checks below depend on it.
    followOffsets(registry);
    const Vector2 moved = world.positionOf(mover);
    EXPECT_GT(moved.x, 1.0f) << "pushed along";
    for (const Entity wall : walls) {
        EXPECT_EQ(world.positionOf(wall).x, moved.x);
        EXPECT_EQ(world.positionOf(wall).y, moved.y);
    }
}

} // namespace
} // namespace zvz
