/*
 * Spawns a player through the test world and checks the records, health, death settings, state
 * machines and body it starts with. It then checks the arm, shield, weapon and lens entities drawn
 * over the player, and how the first updates pose them and keep them on the falling body. It also
 * checks that a hit early in the game cancels the mist startup and puts the movement into hurt,
 * and the exact text of the entrance lookup error lines. Each test builds its own PlayerWorld,
 * whose step runs one game update.
 */
#include "actor/health.hpp"
#include "assets/draw-layer.hpp"
#include "physics/collision-groups.hpp"
#include "player/player-world.hpp"
#include "support/captured-log.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::PlayerWorld;

TEST(SpawnPlayer, AFreshPlayerHasTheStartingRecords) {
    PlayerWorld world({12, 20});
    Registry& registry = world.registry;
    const Entity player = world.player();

    const PlayerComponent& record = world.record();
    EXPECT_FALSE(record.menuOpen);
    EXPECT_EQ(record.menuTab, 4);
    EXPECT_FALSE(record.pendingTransition);
    EXPECT_FALSE(inDialogue(record.dialogue));
    EXPECT_EQ(record.inventory.usables[0], (ItemSlot{3, 3}));
    EXPECT_FALSE(record.inventory.selectedUsableItem);
    EXPECT_EQ(record.inventory.resources[0], (ItemSlot{0, 999}));
    EXPECT_EQ(record.upgrades, Upgrades{});
    EXPECT_TRUE(record.jumpArmed);
    // A fresh player faces right, and the drawing layers below are expected to agree with it.
    EXPECT_TRUE(registry.get<HorizontalDirection>(player).facingRight);

    const HealthComponent& health = registry.get<HealthComponent>(player);
    EXPECT_EQ(health.health, 3u);
    EXPECT_EQ(health.maxHealth, 3u);
    EXPECT_EQ(health.hurtInvincibility, 1.5);
    EXPECT_EQ(health.hitCallback, Player::onHit);
    const DeathSettingsComponent& death = registry.get<DeathSettingsComponent>(player);
    EXPECT_EQ(death.animation, "Death");
    EXPECT_EQ(death.sound, "player-death.wav");

    // The machines run in the order they were inserted.
    const auto& machines = registry.get<StateMachine>(player).machines;
    // ASSERT stops the test here, so nth(1) and nth(2) are never reached when fewer machines were
    // inserted.
    ASSERT_EQ(machines.size(), 3u);
    EXPECT_EQ(machines.nth(0)->first, "default");
    EXPECT_EQ(machines.nth(0)->second.update, Player::initialState);
    EXPECT_EQ(machines.nth(1)->first, "mist");
    EXPECT_EQ(machines.nth(1)->second.update, Mist::readyState);
    EXPECT_EQ(machines.nth(2)->first, "charge");
    EXPECT_EQ(machines.nth(2)->second.update, Charge::initialState);

    const RigidBody& body = world.body();
    EXPECT_EQ(body.position().x, 12);
    EXPECT_EQ(body.position().y, 20);
    // Only the size of the box is checked, not where it lies around the position.
    EXPECT_EQ(body.aabbMax.x - body.aabbMin.x, 8);
    EXPECT_EQ(body.aabbMax.y - body.aabbMin.y, 28);
    EXPECT_FALSE(body.definition.isStatic);
    EXPECT_TRUE(body.definition.collides);
    EXPECT_TRUE(registry.context<PhysicsWorld>().collisionGroups.isMember(player, "player"));
}

TEST(SpawnPlayer, TheLayersDrawOverThePlayerInOrderStandingOnItAndWaitForTheFirstUpdateToPose) {
    PlayerWorld world({12, 20});
    Registry& registry = world.registry;
    const PlayerEntities& spawned = world.spawned;
    EXPECT_EQ(registry.get<PlayerLayers>(spawned.player).lens, spawned.lens);

    uint32_t lastOrder = 0;
    // Player first, then arm, shield, weapon and lens: each order must be strictly above the
    // previous one, so later entities draw over earlier ones on the same layer.
    for (const Entity entity : {spawned.player, spawned.arm, spawned.shield, spawned.weapon, spawned.lens}) {
        const DrawLayerComponent& layer = registry.get<DrawLayerComponent>(entity);
        EXPECT_EQ(layer.layer, PlayerWorld::charactersLayer + 1);
        EXPECT_GT(layer.order, lastOrder);
        lastOrder = layer.order;
        EXPECT_TRUE(registry.get<HorizontalDirection>(entity).facingRight);
        EXPECT_TRUE(registry.get<TextureComponent>(entity).flipped) << "drawn facing right at once";
    }
    // Only the player's own animation plays at spawn; the pieces below stay paused until an update
    // poses them.
    EXPECT_TRUE(registry.get<AnimationComponent>(spawned.player).playing);
    EXPECT_EQ(registry.get<AnimationComponent>(spawned.player).animation->name, "IdleV2");
    EXPECT_TRUE(registry.has<Invisible>(spawned.lens));
    EXPECT_EQ(registry.get<AnimationComponent>(spawned.lens).animation->name, "Lens Idle");
    const std::array<std::pair<Entity, std::string_view>, 3> pieces{
        {{spawned.arm, "WalkV3 Arm"}, {spawned.shield, "WalkV3 Shield"}, {spawned.weapon, "WalkV3 Weapon"}}};
    for (const auto& [layer, name] : pieces) {
        EXPECT_FALSE(registry.has<Invisible>(layer));
        EXPECT_EQ(registry.get<AnimationComponent>(layer).animation->name, name);
        // The pieces start on their walk frames and paused; the first update switches the arm to
        // its idle frame, checked after the loop.
        EXPECT_FALSE(registry.get<AnimationComponent>(layer).playing);
        const RigidBody& body = world.body(layer);
        // Static and not colliding, the pieces are not moved by physics; the updates place them on
        // the player.
        EXPECT_TRUE(body.definition.isStatic);
        EXPECT_FALSE(body.definition.collides);
        EXPECT_EQ(body.position().x, 12) << "on the player from the start";
        EXPECT_EQ(body.position().y, 20);
        EXPECT_EQ(body.aabbMin.x, 4);
        EXPECT_EQ(body.aabbMax.x - body.aabbMin.x, 16);
        EXPECT_EQ(body.aabbMax.y - body.aabbMin.y, 32);
    }

    // The lens starts 4 units ahead in x, matching the offset the updates keep below.
    EXPECT_EQ(world.body(spawned.lens).position().x, 16) << "ahead of the player";
    EXPECT_EQ(world.body(spawned.lens).position().y, 20);

    // The first update poses the layers; every one keeps them on the falling player.
    for (int step = 0; step < 2; ++step) {
        world.step();
        EXPECT_EQ(world.movement(), "idle");
        EXPECT_EQ(world.body(spawned.arm).position().y, world.body().position().y);
        EXPECT_EQ(world.body(spawned.arm).position().x, world.body().position().x);
        // The lens keeps its offset of 4 from the player's x on every update.
        EXPECT_EQ(world.body(spawned.lens).position().x, world.body().position().x + 4);
    }
    EXPECT_EQ(registry.get<AnimationComponent>(spawned.arm).animation->name, "IdleV2 Arm");
    // The debug text is present after the updates.
    EXPECT_TRUE(registry.has<DebugTextComponent>(spawned.player));
}

TEST(SpawnPlayer, AHitCancelsAMistStartupAndHurtsThePlayer) {
    PlayerWorld world;
    // Two updates run first so the state machines have started before the hit arrives.
    world.steps(2);
    // onHit is called directly with the world's context and one point of damage, as the health
    // component would call it.
    Player::onHit(world.context(), 1);
    EXPECT_TRUE(world.registry.get<MistState>(world.player()).cancelled);
    EXPECT_EQ(world.movement(), "hurt");
}

TEST(SpawnPlayer, TheEntranceErrorLinesNameWhatWasLookedFor) {
    // capturedLog returns everything logged inside the lambda, with the level prefix and the
    // trailing newline.
    EXPECT_EQ(test::capturedLog([] { logEntranceNotFoundByKey("start"); }),
              "error: Could not find entrance with key \"start\"\n");
    // The parse result is dereferenced, so the literal must be a valid id; it is printed back in
    // the same lowercase hyphenated form.
    EXPECT_EQ(test::capturedLog(
                  [] { logEntranceNotFoundById(*Uuid::parse("5c3a6b1e-0d2f-4e8a-9b7c-1f2e3d4c5b6a")); }),
              "error: Could not find entrance with id \"5c3a6b1e-0d2f-4e8a-9b7c-1f2e3d4c5b6a\"\n");
}

} // namespace
} // namespace zvz
