// The steering wheel in the real world step with a real player: taking the
// mover, pushing it, giving it back by interact, cancel or a forced release.
#include "actor/death.hpp"
#include "actor/health.hpp"
#include "actor/offset.hpp"
#include "devices/chest.hpp"
#include "devices/mover.hpp"
#include "devices/steering-wheel.hpp"
#include "entity-world/entity-id.hpp"
#include "entity-world/frame-time.hpp"
#include "entity-world/input-state.hpp"
#include "monsters/forest-boss-hooks.hpp"
#include "monsters/forest-boss.hpp"
#include "player/interaction.hpp"
#include "player/player-states.hpp"
#include "player/spawn-player.hpp"
#include "scene-device-world.hpp"
#include "support/captured-log.hpp"
#include "support/physics-bodies.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace zvz {
namespace {

const Uuid moverId = *Uuid::parse("77000000-0000-4000-8000-000000000001");
const Uuid platformId = *Uuid::parse("77000000-0000-4000-8000-000000000002");
const Uuid nobodyId = *Uuid::parse("77000000-0000-4000-8000-0000000000ff");
const Uuid bodilessId = *Uuid::parse("77000000-0000-4000-8000-000000000003");

// The devices' world with a floor, a real player standing on it at x = 0, a
// wheel within its reach and a mover resting on the floor to its left.
struct WheelWorld : test::SceneDeviceWorld {
    static constexpr float floorTop = 48.0f;

    Entity player;
    Entity wheel;
    Entity mover;
    ActionFlags held{};

    explicit WheelWorld(const Uuid& controls = moverId) : SceneDeviceWorld({}, {640, 960}) {
        test::addFloor(registry, floorTop);
        // The stand-in steps aside for a player with its own machines.
        registry.remove<PlayerComponent>(game.player);
        registry.removeContext<GroundFlagsAccess>();
        registerPlayerHooks(registry);
        // The player walks by the frame's length, as the frame loop gives it.
        registry.context<FrameTime>() = FrameTime{.start = 0.0, .duration = 0.01f};
        player = spawnPlayer(registry, {0, floorTop - 14}, {0, 0}, drawLayer).player;
        game.player = player;
        mover = materializeMover(
            registry,
            sceneEntity(EntityType::mover, std::monostate{}, {-220, floorTop - 16}, {1, 1}, moverId),
            drawLayer, now());
        wheel = device(EntityType::steeringWheel,
                       EntitySteeringWheel{{{}, EntityReference{.sceneId = {}, .entityId = controls}}},
                       {0, floorTop - 14});
        steps(30);
    }

    // One step with `held` as the live input, latched and cleared as the
    // frame loop does.
    void step() {
        Input::latch(registry.context<InputState>(), held);
        SceneDeviceWorld::step();
        Input::settle(registry.context<InputState>(), held);
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            step();
        }
    }
    // The action down for one step, then up for one.
    void tap(GameAction action) {
        held[static_cast<size_t>(action)] = true;
        step();
        held[static_cast<size_t>(action)] = false;
        step();
    }

    // Presses the wheel, steps, and returns what that step logged.
    std::string pressWheelLogged() {
        return test::capturedLog([&] {
            press(wheel);
            step();
        });
    }
    Uuid idOf(Entity entity) { return registry.get<EntityId>(entity).uuid; }
    bool inControl() { return Player::isInControlState(registry); }
    bool playerIdle() { return Player::isInState({&registry, now(), player}, Player::idleState); }
    RigidBody& body(Entity entity) { return registry.get<RigidBody>(entity); }
    std::vector<Entity> walls() {
        const auto dense = registry.storageFor<Offset>().set().dense();
        return {dense.begin(), dense.end()};
    }
};

// The wheel's next press stops it without a word and leaves the player idle.
void expectAQuietPressStopsTheWheel(WheelWorld& world) {
    EXPECT_EQ(world.pressWheelLogged(), "");
    EXPECT_EQ(world.animationOf(world.wheel), "idle");
    EXPECT_TRUE(world.playerIdle());
}

TEST(SteeringWheel, APressHandsThePlayerTheMoverWhichLeftAndRightPushUntilInteractGivesItBack) {
    WheelWorld world;
    Registry& registry = world.registry;
    EXPECT_EQ(world.animationOf(world.wheel), "idle");
    EXPECT_TRUE(world.playerIdle());

    world.press(world.wheel);
    world.step();
    EXPECT_EQ(world.animationOf(world.wheel), "active");
    ASSERT_TRUE(world.inControl());
    EXPECT_EQ(world.animationOf(world.player), "Climb");
    const SteeringLink link = *registry.get<PlayerStateData>(world.player).steering;
    EXPECT_EQ(link.wheel, world.wheel);
    EXPECT_EQ(link.controlled, world.mover);
    EXPECT_FALSE(link.savedIsStatic);
    EXPECT_TRUE(link.savedCollides);
    for (const Entity steered : {world.mover, world.walls()[0], world.walls()[1]}) {
        EXPECT_FALSE(world.body(steered).definition.isStatic);
        EXPECT_TRUE(world.body(steered).definition.collides);
        EXPECT_EQ(world.body(steered).definition.density, 1.0f);
    }

    // The wheel's own consumption of the press is no request to let go.
    world.steps(10);
    ASSERT_TRUE(world.inControl());

    const float moverStart = world.positionOf(world.mover).x;
    const float playerStart = world.positionOf(world.player).x;
    world.held[static_cast<size_t>(GameAction::right)] = true;
    world.steps(50);
    world.held[static_cast<size_t>(GameAction::right)] = false;
    EXPECT_GT(world.positionOf(world.mover).x, moverStart + 4.0f) << "right pushes the mover";
    EXPECT_EQ(world.positionOf(world.player).x, playerStart) << "the player's own body stays";
    // The walls follow before the physics step moves the mover on.
    EXPECT_NEAR(world.positionOf(world.walls()[0]).x, world.positionOf(world.mover).x, 1.0f)
        << "the walls ride along";

    world.tap(GameAction::faceRight);
    world.step();
    EXPECT_FALSE(world.inControl());
    EXPECT_TRUE(world.playerIdle());
    EXPECT_EQ(world.animationOf(world.wheel), "idle");
    EXPECT_FALSE(world.body(world.mover).definition.isStatic) << "a dynamic mover stays dynamic";
    EXPECT_TRUE(world.body(world.mover).definition.collides);

    // Walking is the player's again.
    world.steps(100);
    const float moverRest = world.positionOf(world.mover).x;
    world.held[static_cast<size_t>(GameAction::right)] = true;
    world.steps(30);
    EXPECT_GT(world.positionOf(world.player).x, playerStart + 4.0f);
    EXPECT_NEAR(world.positionOf(world.mover).x, moverRest, 1.0f);
}

TEST(SteeringWheel, TheSteeringPlayersDebugLabelReadsControl) {
    WheelWorld world;
    world.press(world.wheel);
    world.step();
    ASSERT_TRUE(world.inControl());
    std::string label;
    Player::stateName({&world.registry, world.now(), world.player}, label);
    EXPECT_EQ(label.substr(0, label.find(" - ")), "control");
}

TEST(SteeringWheel, GivingBackAStaticPlatformMakesItAndItsChildrenStaticAndStillAgain) {
    WheelWorld world(platformId);
    Registry& registry = world.registry;
    // A static platform that touches nothing, with a child that follows it.
    PhysicsWorld& physics = registry.context<PhysicsWorld>();
    const Entity platform = registry.createWithComponent(EntityId{platformId});
    physics.addBody(platform, {150, 0}, 1.0f, BodyDef{rectangleShape({48, 8}), 1.0f, 0.0f, true, false});
    const Entity child = registry.createWithComponent(Offset{{0, -8}, platform});
    physics.addBody(child, {150, -8}, 1.0f, BodyDef{rectangleShape({8, 8}), 1.0f, 0.0f, true, false});

    world.press(world.wheel);
    world.step();
    ASSERT_TRUE(world.inControl());
    EXPECT_TRUE(registry.get<PlayerStateData>(world.player).steering->savedIsStatic);
    for (const Entity steered : {platform, child}) {
        EXPECT_FALSE(world.body(steered).definition.isStatic);
        EXPECT_TRUE(world.body(steered).definition.collides);
    }
    world.held[static_cast<size_t>(GameAction::left)] = true;
    world.steps(10);
    world.held[static_cast<size_t>(GameAction::left)] = false;
    ASSERT_LT(world.body(platform).velocity().x, 0.0f) << "left pushes it";

    world.tap(GameAction::faceDown);
    world.step();
    EXPECT_FALSE(world.inControl()) << "the menu-cancel command gives control back too";
    const float stoppedAt = world.positionOf(platform).x;
    world.steps(10);
    for (const Entity steered : {platform, child}) {
        const RigidBody& body = world.body(steered);
        EXPECT_TRUE(body.definition.isStatic);
        EXPECT_FALSE(body.definition.collides);
        EXPECT_TRUE(std::isinf(body.definition.density));
        EXPECT_EQ(body.velocity().x, 0.0f);
        EXPECT_EQ(body.velocity().y, 0.0f);
    }
    EXPECT_EQ(world.positionOf(platform).x, stoppedAt) << "still where it was given back";
}

TEST(SteeringWheel, AWheelControllingNothingTurnsAloneAndSendsThePlayerIdleWhenItStops) {
    WheelWorld world(nobodyId);
    world.press(world.wheel);
    world.step();
    EXPECT_EQ(world.animationOf(world.wheel), "active");
    EXPECT_FALSE(world.inControl());
    world.press(world.wheel);
    world.step();
    EXPECT_EQ(world.animationOf(world.wheel), "idle");
    EXPECT_TRUE(world.playerIdle());
}

// A camera-settings entity, an enter-area activator or a broken tile: an id
// without a body, which nothing can push.
TEST(SteeringWheel, AWheelControllingABodilessEntityTurnsAloneAfterOneWarningNamingBoth) {
    WheelWorld world(bodilessId);
    world.registry.createWithComponent(EntityId{bodilessId});
    EXPECT_EQ(world.pressWheelLogged(),
              fmt::format("warning: Steering wheel {} turns alone: entity {} has no body\n",
                          world.idOf(world.wheel), bodilessId));
    EXPECT_EQ(world.animationOf(world.wheel), "active");
    EXPECT_FALSE(world.inControl());
    world.steps(5);
    expectAQuietPressStopsTheWheel(world);
}

// A bush burnt, a monster killed or a gem collected while the player steers it.
TEST(SteeringWheel, TheSteeredEntityDestroyedEndsTheControlInThatStepAndTheWheelTurnsAlone) {
    WheelWorld world;
    world.press(world.wheel);
    world.step();
    ASSERT_TRUE(world.inControl());

    destroyEntity(world.registry, world.mover);
    world.held[static_cast<size_t>(GameAction::right)] = true;
    const std::string log = test::capturedLog([&] { world.step(); });
    EXPECT_EQ(log, fmt::format("warning: Steering wheel {} turns alone: entity {} is gone\n",
                               world.idOf(world.wheel), moverId));
    EXPECT_FALSE(world.inControl());
    EXPECT_TRUE(world.playerIdle());
    EXPECT_EQ(world.animationOf(world.wheel), "active");

    // The player walks again, and the wheel's next press only stops it.
    const float playerStart = world.positionOf(world.player).x;
    world.steps(30);
    world.held[static_cast<size_t>(GameAction::right)] = false;
    EXPECT_GT(world.positionOf(world.player).x, playerStart + 4.0f);
    world.steps(30);
    expectAQuietPressStopsTheWheel(world);
}

// A forced release switches the wheel off from outside; the wheel's edge
// reading alone would never see an off, and the player would stay in control.
TEST(SteeringWheel, AForcedReleaseGivesControlBackAndRestoresTheBody) {
    WheelWorld world;
    for (const Entity steered : {world.mover, world.walls()[0], world.walls()[1]}) {
        world.body(steered).definition.isStatic = true;
    }
    world.press(world.wheel);
    world.steps(5);
    ASSERT_TRUE(world.inControl());

    Player::releaseControl(world.registry, world.now());
    world.steps(2);
    EXPECT_FALSE(world.inControl());
    EXPECT_TRUE(world.playerIdle());
    EXPECT_EQ(world.animationOf(world.wheel), "idle");
    EXPECT_TRUE(world.body(world.mover).definition.isStatic);
    // And the wheel takes the next press as before.
    world.press(world.wheel);
    world.step();
    EXPECT_TRUE(world.inControl());
}

// A boss wide enough to catch a boulder, far below the drop point, and a
// boulder chest beside the wheel.
TEST(SteeringWheel, ABoulderLandingOnTheBossTakesTheControlAway) {
    WheelWorld world;
    Registry& registry = world.registry;
    registerForestBossHooks(registry);
    const Entity boss = registry.create();
    registry.add(boss, ForestBoss{});
    registry.add(boss, HealthComponent{.health = 40, .maxHealth = 40, .damageMultiplier = 1.0f});
    PhysicsWorld& physics = registry.context<PhysicsWorld>();
    physics.collisionGroups.add(boss, "bosses");
    physics.addBody(boss, {212, 0}, 1.0f, BodyDef{rectangleShape({300, 32}), 1.0f, 0.0f, true, true});
    const Entity chest = world.device(EntityType::chest, EntityChest{{{}, "boulder"}}, {200, 0});
    world.step();

    world.press(world.wheel);
    world.step();
    ASSERT_TRUE(world.inControl());
    world.press(chest);
    world.step();
    ASSERT_TRUE(registry.get<ForestBoss>(boss).boulder);
    const Entity boulder = *registry.get<ForestBoss>(boss).boulder;
    world.stepUntil([&] { return !registry.valid(boulder); });
    ASSERT_TRUE(registry.get<ForestBoss>(boss).boulderHit);
    world.steps(2);
    EXPECT_FALSE(world.inControl());
    EXPECT_EQ(world.animationOf(world.wheel), "idle");
}

} // namespace
} // namespace zvz
