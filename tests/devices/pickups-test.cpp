/*
 * Tests the pickups: a gem and a raspberry made far from the player, the gem's spawn animation
 * handing over to a looping idle, and the upgrade pickups. An upgrade pickup is refused when the
 * player's record already holds its upgrade and grants it when the player touches it. The fire
 * stone starts invisible and intangible, is collected only once those are removed, and then
 * presses the devices with either of two fixed ids and no other.
 */
#include "actor/device-signal.hpp"
#include "actor/invincibility.hpp"
#include "devices/pickups.hpp"
#include "entity-world/entity-id.hpp"
#include "player/player-world.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

const Uuid gemId = *Uuid::parse("6a1d2c3b-4e5f-4a6b-8c7d-9e0f1a2b3c4d");

struct PickupWorld : test::StandingWorld {
    // Returns the player's body position, so an item made here overlaps the player and is
    // collected in the following step.
    Vector2 nearPlayer() { return {body().position().x, body().position().y}; }
};

TEST(ItemPickups, AGemStartsItsSpawnAndKicksUpwards) {
    PickupWorld world;
    // Far from the player, high in the air, so nothing collects or stops it.
    const Entity gem = materializeSmallGem(world.registry, gemId, {200, -100}, 3, world.clock);
    EXPECT_EQ(world.registry.get<EntityId>(gem).uuid, gemId);
    EXPECT_EQ(world.registry.get<ItemPickup>(gem).kind, ItemPickupKind::smallGem);
    const Pickup pickup = world.registry.get<Pickup>(gem);
    EXPECT_EQ(pickup.kind, Pickup::Kind::smallGem);
    EXPECT_EQ(pickup.amount, 1);
    EXPECT_EQ(world.registry.get<AnimationComponent>(gem).animation->name, "Spawn");
    EXPECT_TRUE(world.registry.context<PhysicsWorld>().collisionGroups.isMember(gem, "items"));
    EXPECT_TRUE(world.registry.has<NoAirDrag>(gem));
    EXPECT_EQ(world.body(gem).aabbMax.x - world.body(gem).aabbMin.x, 4);
    EXPECT_EQ(world.body(gem).aabbMax.y - world.body(gem).aabbMin.y, 10);
    // The gem is thrown upwards, negative y being up, and gravity then adds to this value.
    EXPECT_EQ(*world.body(gem).velocityY, -75.0f);
    world.step();
    // Only the gravity increment of one step is expected here. Any drag would move the result off
    // this value, which the NoAirDrag checked above rules out.
    EXPECT_NEAR(*world.body(gem).velocityY, -75.0f + 3.1392f, 1e-3) << "gravity only, no drag";

    // The raspberry reuses the gem's id. Only its kind, its width of 12 and its death sound are
    // checked.
    const Entity berry = materializeRaspberry(world.registry, gemId, {-200, -100}, 3, world.clock);
    EXPECT_EQ(world.registry.get<Pickup>(berry).kind, Pickup::Kind::raspberry);
    EXPECT_EQ(world.body(berry).aabbMax.x - world.body(berry).aabbMin.x, 12);
    EXPECT_EQ(world.registry.get<DeathSettingsComponent>(berry).sound, "select.wav");
}

TEST(ItemPickups, AGemLeavesSpawnForIdleWhenItsLastFrameRunsOut) {
    PickupWorld world;
    const double start = world.clock;
    const Entity gem = materializeSmallGem(world.registry, gemId, {200, -100}, 3, start);
    // "Spawn" has three frames of 0.1 s: the last one's time runs out 0.3 s in.
    int steps = 0;
    // The cap of 100 steps ends the loop if the gem never leaves "Spawn", so the test fails
    // instead of hanging.
    while (world.registry.get<AnimationComponent>(gem).animation->name == "Spawn" && steps < 100) {
        world.step();
        // Called after each step with the advanced clock. The test relies on it to switch a pickup
        // whose spawn has run out to "Idle".
        finishItemPickupSpawns(world.registry, world.clock);
        ++steps;
    }
    // 0.1 s frames in single precision run out a hair after 0.3 s.
    EXPECT_GE(steps, 30);
    EXPECT_LE(steps, 31);
    const AnimationComponent& idle = world.registry.get<AnimationComponent>(gem);
    EXPECT_EQ(idle.animation->name, "Idle");
    EXPECT_TRUE(idle.playing && idle.loop);
}

TEST(UpgradePickups, AnUpgradeThePlayerHasIsNotMadeAgain) {
    PickupWorld world;
    world.record().upgrades.hasFocusLens = true;
    // The lens is refused because the record already has the focus lens. The fire stone, whose
    // flag is still false, is made even though it is placed away from the player.
    EXPECT_FALSE(materializeUpgradeLens(world.registry, gemId, world.nearPlayer(), 3, world.clock));
    EXPECT_TRUE(materializeFireStone(world.registry, gemId, {100, 0}, 3, world.clock));
    world.record().upgrades.hasFireBall = true;
    EXPECT_FALSE(materializeFireStone(world.registry, gemId, world.nearPlayer(), 3, world.clock));
}

TEST(UpgradePickups, TheLensGivesItsUpgradeAndTheFireStoneOnlyOnceRevealed) {
    PickupWorld world;
    const std::optional<Entity> lens =
        materializeUpgradeLens(world.registry, gemId, world.nearPlayer(), 3, world.clock);
    ASSERT_TRUE(lens);
    // The lens is a static body that collides with nothing, yet overlapping the player is enough
    // for the next step to grant it.
    EXPECT_TRUE(world.body(*lens).definition.isStatic);
    EXPECT_FALSE(world.body(*lens).definition.collides);
    world.step();
    EXPECT_TRUE(world.record().upgrades.hasFocusLens);
    // After collection the lens is either already gone or carries a DeathComponent, and both
    // outcomes pass.
    EXPECT_TRUE(!world.registry.valid(*lens) || world.registry.has<DeathComponent>(*lens));

    const std::optional<Entity> stone =
        materializeFireStone(world.registry, gemId, world.nearPlayer(), 3, world.clock);
    ASSERT_TRUE(stone);
    EXPECT_TRUE(world.registry.has<Invisible>(*stone));
    world.steps(3);
    EXPECT_FALSE(world.record().upgrades.hasFireBall) << "hidden until revealed";
    world.registry.remove<Intangible>(*stone);
    world.registry.remove<Invisible>(*stone);
    world.step();
    EXPECT_TRUE(world.record().upgrades.hasFireBall);
}

// Each of the two arena devices is pressed by itself, whether or not the
// other one is in the scene.
TEST(UpgradePickups, TheFireStonePressesTheArenaDevicesThatExist) {
    const Uuid first = *Uuid::parse("5fe8e091-1122-41a7-b707-6cbac61f6c08");
    const Uuid second = *Uuid::parse("ca703bb9-dd09-4c22-8890-b353eab1d3c0");
    // Each id alone and then both in reverse order, so neither device's press depends on the other
    // being present or on its place in the list.
    const std::vector<std::vector<Uuid>> scenes{{first}, {second}, {second, first}};
    for (const std::vector<Uuid>& ids : scenes) {
        PickupWorld world;
        std::vector<Entity> devices;
        for (const Uuid& id : ids) {
            const Entity device = world.registry.create();
            world.registry.add(device, EntityId{id});
            world.registry.add(device, DeviceComponent{});
            devices.push_back(device);
        }
        const Entity bystander = world.registry.create();
        // A device under a third id that must stay unpressed.
        world.registry.add(bystander, EntityId{*Uuid::parse("00000000-0000-4000-8000-0000000000ee")});
        world.registry.add(bystander, DeviceComponent{});
        const std::optional<Entity> stone =
            materializeFireStone(world.registry, gemId, world.nearPlayer(), 3, world.clock);
        ASSERT_TRUE(stone);
        world.registry.remove<Intangible>(*stone);
        world.step();
        EXPECT_TRUE(world.record().upgrades.hasFireBall);
        for (const Entity device : devices) {
            const DeviceComponent& pressed = world.registry.get<DeviceComponent>(device);
            EXPECT_EQ(pressed.kind, SignalKind::press) << ids.size() << " devices";
            // The press is stamped with the world clock of the step that collected the stone.
            EXPECT_DOUBLE_EQ(pressed.time, world.clock) << "on the game clock";
        }
        EXPECT_NE(world.registry.get<DeviceComponent>(bystander).kind, SignalKind::press);
    }
}

} // namespace
} // namespace zvz
