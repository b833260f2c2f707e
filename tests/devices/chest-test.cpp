/*
 * Tests chests placed through SceneDeviceWorld. A "gems" chest saves its open state in the step of
 * the press, and its spawner throws thirty distinct gems before removing itself; a chest that
 * starts open never throws. A "boulder" chest, with the forest boss hooks registered, drops a
 * boulder above the boss on each press and records it on ForestBoss, then closes in the next step.
 * The boulder hurts the boss and dies on landing. Without a boss, the chest logs one error line
 * and closes.
 */
#include "actor/health.hpp"
#include "assets/sprite.hpp"
#include "devices/chest.hpp"
#include "devices/pickups.hpp"
#include "monsters/forest-boss-hooks.hpp"
#include "monsters/forest-boss.hpp"
#include "physics/markers.hpp"
#include "physics/on-collision.hpp"
#include "scene-device-world.hpp"
#include "support/captured-log.hpp"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace zvz {
namespace {

using World = test::SceneDeviceWorld;

// Places a chest at (40, 0) whose payload carries the loot name. These tests use "gems" and
// "boulder".
Entity chest(World& world, std::string_view loot) {
    return world.device(EntityType::chest, EntityChest{{{}, std::string(loot)}}, {40, 0});
}

using test::gems;

// Steps `count` times; every gem seen on the way, wherever it falls after.
std::set<uint32_t> gemsOver(World& world, int count) {
    // A set keyed by entity value counts a gem alive over many steps only once.
    std::set<uint32_t> seen;
    for (int i = 0; i < count; ++i) {
        world.step();
        for (const Entity gem : world.registry.storageFor<ItemPickup>().set().dense()) {
            seen.insert(gem.value);
        }
    }
    return seen;
}

TEST(Chest, AGemsChestOpensOnceAndThrowsThirtyGemsOverTwoSeconds) {
    World world;
    Registry& registry = world.registry;
    const Entity opened = chest(world, "gems");
    world.step();
    EXPECT_EQ(world.animationOf(opened), "closed");

    world.press(opened);
    world.step();
    EXPECT_EQ(registry.get<Chest>(opened).state, ChestState::open) << "saved open from the press on";
    world.step();
    EXPECT_EQ(world.animationOf(opened), "open");
    // The spawner throws its first gem in the same step it appears.
    EXPECT_EQ(gems(registry), 1u) << "the first gem comes with the spawner";

    // A second press finds it open.
    world.press(opened);
    // Exactly thirty distinct gems also shows that the press made while the chest was open started
    // no second spawner.
    EXPECT_EQ(gemsOver(world, 200).size(), 30u);
    EXPECT_TRUE(registry.storageFor<EntitySpawner>().set().size() == 0u) << "the spawner is gone";
    EXPECT_EQ(world.animationOf(opened), "open");
}

TEST(Chest, AGemsChestThatStartsOpenShowsOpenAndNeverThrowsGems) {
    World world;
    Registry& registry = world.registry;
    const Entity opened = chest(world, "gems");
    // Set before the first step, so the device starts from the saved open state.
    registry.get<Chest>(opened).state = ChestState::open;
    world.step();
    EXPECT_EQ(world.animationOf(opened), "open");
    world.press(opened);
    world.steps(5);
    EXPECT_EQ(gems(registry), 0u);
}

// A boss body far below the drop point, wide enough to catch the boulder.
struct ArenaWorld : World {
    // The entity carrying ForestBoss, health and the "bosses" group; the boulder chest drops onto
    // it.
    Entity boss;
    Entity boulderChest;
    // The hooks are registered before any chest exists. The boss starts with 40 health and a 1.5
    // damage multiplier.
    ArenaWorld() : World({}, {640, 960}) {
        registerForestBossHooks(registry);
        boss = registry.create();
        registry.add(boss, ForestBoss{});
        registry.add(boss, HealthComponent{.health = 40, .maxHealth = 40, .damageMultiplier = 1.5f});
        PhysicsWorld& physics = registry.context<PhysicsWorld>();
        physics.collisionGroups.add(boss, "bosses");
        // The body is centred at (112, 200). The drop point is (112 - 112, 200 - 320) = (0, -120),
        // which the boulder test checks.
        physics.addBody(boss, {112, 200}, 1.0f, BodyDef{rectangleShape({300, 32}), 1.0f, 0.0f, true, true});
        boulderChest = chest(*this, "boulder");
        // One step sets the chest up before any test presses it.
        step();
    }
    // The boss's ForestBoss component, where each drop records the latest boulder.
    ForestBoss& record() { return registry.get<ForestBoss>(boss); }
};

TEST(Chest, ABoulderChestDropsABoulderOnTheBossAndClosesAgain) {
    ArenaWorld world;
    Registry& registry = world.registry;
    world.press(world.boulderChest);
    world.step();
    ASSERT_TRUE(world.record().boulder);
    const Entity boulder = *world.record().boulder;
    EXPECT_EQ(world.positionOf(boulder).x, 0.0f);
    EXPECT_EQ(world.positionOf(boulder).y, -120.0f) << "the boss's centre plus (-112, -320)";
    EXPECT_EQ(registry.get<Tint>(boulder).color.r, 130);
    EXPECT_TRUE(registry.has<NoFriction>(boulder));
    EXPECT_TRUE(registry.context<PhysicsWorld>().collisionGroups.isMember(boulder, "onlyCollidesWithBosses"));
    EXPECT_EQ(world.sounds().back(), "klet-attack.wav");
    world.step();
    EXPECT_EQ(registry.get<Chest>(world.boulderChest).state, ChestState::closed)
        << "ready for the next press";

    // Runs until the boulder entity is no longer valid.
    world.stepUntil([&] { return !registry.valid(boulder); });
    EXPECT_FALSE(registry.valid(boulder)) << "it dies on landing";
    // 40 minus ceil(10 x 1.5) = 15 leaves 25; the 1.5 is the multiplier set in ArenaWorld.
    EXPECT_EQ(registry.get<HealthComponent>(world.boss).health, 25u) << "ceil(10 x 1.5)";
    EXPECT_FALSE(world.record().boulder);
    EXPECT_TRUE(world.record().shortRegeneration);
    EXPECT_TRUE(world.record().boulderHit);

    world.press(world.boulderChest);
    world.step();
    EXPECT_TRUE(world.record().boulder) << "every press drops another";
}

TEST(Chest, ABoulderChestPressedThreeTimesDropsThreeBouldersAndTheBossNamesTheLast) {
    ArenaWorld world;
    Registry& registry = world.registry;
    std::vector<Entity> boulders;
    // A press every other step: the chest closes in the step after each.
    for (int press = 0; press < 3; ++press) {
        world.press(world.boulderChest);
        world.step();
        ASSERT_TRUE(world.record().boulder) << press;
        boulders.push_back(*world.record().boulder);
    }
    world.step();
    EXPECT_EQ(registry.get<Chest>(world.boulderChest).state, ChestState::closed);
    // Three distinct ids, all still valid, show that each press made a new boulder and none
    // replaced another. The record keeps only the last.
    EXPECT_EQ(std::set<uint32_t>({boulders[0].value, boulders[1].value, boulders[2].value}).size(), 3u);
    for (const Entity boulder : boulders) {
        EXPECT_TRUE(registry.valid(boulder)) << "all three in the air";
    }
    EXPECT_EQ(world.record().boulder, boulders[2]);
}

// No entity carries ForestBoss here, although the hooks are registered.
TEST(Chest, ABoulderChestWithoutABossLogsOneLineAndClosesAgain) {
    World world;
    Registry& registry = world.registry;
    registerForestBossHooks(registry);
    const Entity boulderChest = chest(world, "boulder");
    world.step();
    world.press(boulderChest);
    // Two steps: one handles the press and one closes the chest. The captured log must hold
    // exactly one line across both.
    const std::string log = test::capturedLog([&] { world.steps(2); });
    EXPECT_EQ(log, "error: Chest has no forest boss to drop a boulder on\n");
    EXPECT_EQ(registry.get<Chest>(boulderChest).state, ChestState::closed);
    EXPECT_EQ(world.animationOf(boulderChest), "closed");
}

} // namespace
} // namespace zvz
