/*
 * Tests a destructible tile placed with a look name and a single reference to a listener. A player
 * sword hit breaks it in the same step and signals on to the listener. The next step removes its
 * body, health, death markers and "devices" membership and makes it invisible, yet the entity
 * stays valid. A tile saved as destroyed reaches that state on its first step without signalling.
 */
#include "actor/attack.hpp"
#include "actor/health.hpp"
#include "assets/sprite.hpp"
#include "devices/destructible-tile.hpp"
#include "scene-device-world.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using World = test::SceneDeviceWorld;

// A fixed id, so that the tile's reference and the listener match.
const Uuid lampId = *Uuid::parse("1f2e3d4c-5b6a-4978-8a6b-5c4d3e2f1a0b");

// The payload holds the look name, which is also the idle animation, and a reference list
// containing only lampId.
Entity tile(World& world, std::string_view look) {
    return world.device(EntityType::destructibleTile,
                        EntityDestructibleTile{{{}, std::string(look)}, {{}, test::references({lampId})}}, {40, 0});
}

TEST(DestructibleTile, ASwordHitBreaksItSwitchesTheTargetOnAndItVanishesAStepLater) {
    World world;
    Registry& registry = world.registry;
    const Entity lamp = world.listener(lampId);
    const Entity broken = tile(world, "idle brown left");
    world.step();
    EXPECT_EQ(world.animationOf(broken), "idle brown left");
    // One health point, so a sword with damage 1 is enough.
    EXPECT_EQ(registry.get<HealthComponent>(broken).health, 1u);

    // The area from (30, -10) to (50, 10) covers the tile at (40, 0). The attack lasts one second,
    // is owned by the player and uses the player attack filters.
    AttackComponent sword;
    sword.areaMin = {30, -10};
    sword.areaMax = {50, 10};
    sword.filter = HitFilter::anyOf(playerAttackFilters);
    sword.start = world.now();
    sword.end = world.now() + 1.0;
    sword.owner = world.game.player;
    sword.damage = 1;
    registry.createWithComponent(sword);

    // Broken in the step of the hit, before the damage is applied; still solid.
    world.step();
    EXPECT_EQ(registry.get<DestructibleTile>(broken).state, DestructibleTileState::destroyed);
    EXPECT_EQ(world.edgeNextStep(lamp), SignalKind::on);
    EXPECT_TRUE(registry.has<RigidBody>(broken));
    EXPECT_TRUE(registry.has<DeathComponent>(broken)) << "the damage stage saw the hit";

    // The body, groups, health and death markers go in the next step's machines.
    world.step();
    EXPECT_FALSE(registry.has<RigidBody>(broken));
    EXPECT_TRUE(registry.has<Invisible>(broken));
    EXPECT_FALSE(registry.has<HealthComponent>(broken));
    EXPECT_FALSE(registry.has<DeathComponent>(broken));
    EXPECT_FALSE(registry.has<DeathSettingsComponent>(broken));
    EXPECT_FALSE(registry.context<PhysicsWorld>().collisionGroups.isMember(broken, "devices"));
    world.steps(5);
    EXPECT_TRUE(registry.valid(broken)) << "never destroyed";
}

TEST(DestructibleTile, ATileThatStartsDestroyedVanishesWithoutSignalling) {
    World world;
    Registry& registry = world.registry;
    const Entity lamp = world.listener(lampId);
    const Entity broken = tile(world, "idle brown right");
    // Set before the first step, so the tile begins in the destroyed state.
    registry.get<DestructibleTile>(broken).state = DestructibleTileState::destroyed;
    world.step();
    EXPECT_FALSE(registry.has<RigidBody>(broken));
    EXPECT_TRUE(registry.has<Invisible>(broken));
    // An empty result means the lamp receives no edge.
    EXPECT_FALSE(world.edgeNextStep(lamp));
}

} // namespace
} // namespace zvz
