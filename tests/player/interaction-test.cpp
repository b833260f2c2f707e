// The player's dealings with the world around it: which character or device
// it would interact with, activated exits and their lock, the health potion
// and steering a device through a steering wheel.
#include "actor/device-signal.hpp"
#include "actor/health.hpp"
#include "actor/notification.hpp"
#include "physics/spatial-index.hpp"
#include "player-world.hpp"
#include "player/activated-exit.hpp"
#include "player/fireball.hpp"
#include "player/interaction.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::PlayerWorld;

// These are the keys this file uses: faceRight interacts, up goes through an exit, and faceUp uses
// the selected item.
constexpr GameAction interactKey = GameAction::faceRight;
constexpr GameAction enterKey = GameAction::up;
constexpr GameAction useItemKey = GameAction::faceUp;

// Installed to run before the state machines, so the interaction and exit targets are current when
// the player's state reads them in the same step. The time argument is unused. A player must
// exist, because findPlayer is dereferenced without a check.
void findTargets(Registry& registry, double) {
    const Entity player = *findPlayer(registry);
    updateInteractionTarget(registry, player, registry.get<PlayerComponent>(player));
    updateExitTarget(registry, player, registry.get<PlayerComponent>(player));
}

class Interaction : public testing::Test {
  protected:
    // Every world in this fixture refreshes its targets each step.
    Interaction() { world.beforeMachines = findTargets; }

    // A static, non-colliding device body of 8 x 8 centred at `centre`.
    Entity addDevice(Vector2 centre, bool interactable) {
        // Registering the body with physics is what lets the SpatialIndex query in firstFoundOf
        // report the device as a body hit.
        const Entity device = world.registry.create();
        world.registry.add(device, DeviceComponent{.isInteractable = interactable});
        world.registry.context<PhysicsWorld>().addBody(device, centre, 1.0f,
                                                       BodyDef{rectangleShape({8, 8}), 1.1f, 0.0f, true, false});
        return device;
    }

    // The area is centred on centre. For example, centre (0, 0) with size 16 x 32 gives min (-8,
    // -16) and max (8, 16). Its entrance leads to sceneB at arrival. A lock asks for one quest
    // item in slot 0, which the lock test later supplies.
    Entity addExit(Vector2 centre, Vector2 size, bool locked) {
        const Entity exit = world.registry.create();
        world.registry.add(exit, ExitArea{.min = {centre.x - size.x / 2, centre.y - size.y / 2},
                                          .max = {centre.x + size.x / 2, centre.y + size.y / 2}});
        world.registry.add(exit, ExitEntrance{.entrance = {.sceneId = sceneB, .entityId = arrival}});
        if (locked) {
            world.registry.add(exit, Lock{.slots = {{ItemCategory::questItems, 0}}});
        }
        return exit;
    }

    Vector2 playerCentre() { return centreOf(world.body().bounds()); }

    // Which of two entities the query of the interaction square meets first.
    Entity firstFoundOf(Entity one, Entity other) {
        // Uses the same square as the reach, interactionReach each way from the body's centre, and
        // returns whichever of the two the query lists first. ADD_FAILURE does not stop the test,
        // so one is returned to let it go on.
        const Vector2 c = playerCentre();
        const Bounds square{{c.x - interactionReach, c.y - interactionReach},
                            {c.x + interactionReach, c.y + interactionReach}};
        for (const QueryHit& hit : world.registry.context<SpatialIndex>().query(square)) {
            if (hit.kind == QueryHit::Kind::body && (hit.entity == one || hit.entity == other)) {
                return hit.entity;
            }
        }
        ADD_FAILURE() << "neither is in reach";
        return one;
    }

    // A press seen by the next step, then a step with the key up.
    void press(GameAction action) {
        // The second step, with the key up, lets the next press register as new.
        world.hold(action);
        world.step();
        world.release(action);
        world.step();
    }

    // Counts only live plain-text notifications that read "Locked!". A count that grows by one per
    // press shows that every attempt posts its own note.
    size_t lockedNotes() {
        size_t count = 0;
        TypedStorage<Notification>& notes = world.registry.storageFor<Notification>();
        for (const Entity entity : notes.set().dense()) {
            const Notification& note = notes.valueOf(entity);
            count += note.text == "Locked!" && note.kind == NotificationKind::plainText ? 1 : 0;
        }
        return count;
    }

    // Fixed scene and entity ids, dereferenced on the assumption that parsing succeeds. The tests
    // only compare them for equality.
    const Uuid sceneB = *Uuid::parse("00000000-0000-4000-8000-0000000000b0");
    const Uuid arrival = *Uuid::parse("00000000-0000-4000-8000-0000000000b1");
    PlayerWorld world;
};

TEST_F(Interaction, TheNearestInteractableDeviceInReachIsTheTargetTheFirstFoundOnATie) {
    // One step first, so the player's body has been through a world step before its centre is
    // read.
    world.step();
    const Vector2 c = playerCentre();
    // Distances from the centre: 30 is out of reach, and -6 is nearest but not interactable, so it
    // must be skipped. The two devices at +12 and -12 tie.
    addDevice({c.x + 30, c.y}, true); // out of reach
    addDevice({c.x - 6, c.y}, false); // not interactable
    const Entity right = addDevice({c.x + 12, c.y}, true);
    const Entity left = addDevice({c.x - 12, c.y}, true);
    world.step();
    // Both at 12: the first the query finds, whichever side that is.
    ASSERT_TRUE(world.record().interactionTarget.has_value());
    // On a tie, the target is whichever the spatial query met first, not a fixed side.
    EXPECT_TRUE(*world.record().interactionTarget == right || *world.record().interactionTarget == left);
    EXPECT_EQ(*world.record().interactionTarget, firstFoundOf(right, left));
    // A device at +5 is nearer than both at 12, so it takes over as the target.
    const Entity nearer = addDevice({c.x + 5, c.y}, true);
    world.step();
    EXPECT_EQ(world.record().interactionTarget, nearer);
}

TEST_F(Interaction, InteractPressesTheTargetDevice) {
    world.step();
    const Entity device = addDevice(playerCentre(), true);
    world.step();
    press(interactKey);
    EXPECT_EQ(world.registry.get<DeviceComponent>(device).kind, SignalKind::press);
}

// The jump key is held together with interact while nothing is in reach. A negative vertical speed
// shows the jump ran, and the interact press is no longer reported as pressed.
TEST_F(Interaction, InteractWithNothingNearLosesThePressAndTheJumpOfTheStepStillRuns) {
    world.steps(3);
    world.hold(interactKey);
    world.hold(GameAction::faceDown);
    world.step();
    EXPECT_LT(*world.body().velocityY, 0.0f);
    EXPECT_FALSE(Input::isPressed(world.input(), interactKey));
}

// What else the interact press, or a press in the same step, could start.
struct RivalOfInteract {
    // name becomes the suffix of the instantiated test's name. The other flags pick the upgrades
    // and whether faceUp is held too.
    const char* name;
    bool hasFireBall;
    bool hasFocusLens;
    bool fireballHeld;
};

class InteractInReach : public Interaction, public testing::WithParamInterface<RivalOfInteract> {};

TEST_P(InteractInReach, PressesTheDeviceRatherThanCastingOrFocusing) {
    const RivalOfInteract& rival = GetParam();
    world.steps(3);
    world.record().upgrades.hasFireBall = rival.hasFireBall;
    world.record().upgrades.hasFocusLens = rival.hasFocusLens;
    // The device sits at the player's centre, so it is the interaction target. Holding the
    // interact key, which is also the focus key with the lens, must press it rather than start a
    // focus.
    const Entity device = addDevice(playerCentre(), true);
    world.step();
    world.hold(interactKey);
    if (rival.fireballHeld) {
        world.hold(GameAction::faceUp);
    }
    world.step();
    EXPECT_EQ(world.registry.get<DeviceComponent>(device).kind, SignalKind::press);
    // No fireball was cast, even with faceUp held in the same step.
    EXPECT_EQ(world.registry.storageFor<Fireball>().set().size(), 0u);
    EXPECT_EQ(world.movement(), "idle") << "no focus";
}

// Names the two instances "fireball" and "lens" after the name field.
INSTANTIATE_TEST_SUITE_P(Rivals, InteractInReach,
                         testing::Values(RivalOfInteract{"fireball", true, false, true},
                                         RivalOfInteract{"lens", false, true, false}),
                         [](const testing::TestParamInfo<RivalOfInteract>& rival) { return rival.param.name; });

TEST_F(Interaction, GoingThroughAnExitEndsTheStepBeforeTheDirectionsTurnThePlayer) {
    world.step();
    addExit(playerCentre(), {16, 32}, false);
    world.step();
    ASSERT_TRUE(world.registry.get<HorizontalDirection>(world.player()).facingRight);
    // Enter and left are held in the same step. The exit is taken, and the step ends before left
    // can turn the player, so it still faces right.
    world.hold(enterKey);
    world.hold(GameAction::left);
    world.step();
    EXPECT_EQ(world.record().pendingTransition, (ToScene{sceneB, arrival}));
    EXPECT_TRUE(world.registry.get<HorizontalDirection>(world.player()).facingRight);
    EXPECT_EQ(world.movement(), "idle");
}

TEST_F(Interaction, ALockedExitSaysLockedAtEveryPressAndAnOpenOneTakesNothing) {
    world.step();
    addExit(playerCentre(), {16, 32}, true);
    world.step();
    // A locked exit posts a new note on each press and sets no transition.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        press(enterKey);
        EXPECT_EQ(lockedNotes(), size_t(attempt));
        EXPECT_FALSE(world.record().pendingTransition.has_value());
    }
    // One quest item in slot 0 opens the lock. The amount stays 1 afterwards, so the item is not
    // used up, and no third note appears.
    world.record().inventory.questItems[0].amount = 1;
    press(enterKey);
    EXPECT_EQ(world.record().pendingTransition, (ToScene{sceneB, arrival}));
    EXPECT_EQ(world.record().inventory.questItems[0].amount, 1);
    EXPECT_EQ(lockedNotes(), 2u);
}

TEST_F(Interaction, TheExitTargetIsTheExitWhoseAreaOverlapsTheSquareWithTheNearestCentre) {
    world.step();
    const Vector2 c = playerCentre();
    // This exit spans from c.x + 16 to c.x + 32, so it meets the square only along its edge, and
    // touching does not count as overlapping.
    addExit({c.x + 16 + 8, c.y}, {16, 16}, false); // touches the square's edge only
    world.step();
    EXPECT_FALSE(world.record().exitTarget.has_value());
    // far spans c.x + 12 to c.x + 28, and near spans c.x - 18 to c.x - 2. Both overlap, and near's
    // centre is 10 away against far's 20.
    const Entity far = addExit({c.x + 20, c.y}, {16, 16}, false);
    const Entity near = addExit({c.x - 10, c.y}, {16, 16}, false);
    world.step();
    EXPECT_EQ(world.record().exitTarget, near);
    // far is only there as a rival, and the cast stops the unused-variable warning.
    static_cast<void>(far);
}

// State before the potion, then the expected state after it. selectedAfter tells whether the
// potion is still selected.
struct PotionCase {
    uint32_t health;
    uint32_t pending;
    uint16_t potions;
    uint32_t healthAfter;
    uint32_t pendingAfter;
    uint16_t potionsAfter;
    bool selectedAfter;
};

class HealthPotion : public testing::TestWithParam<PotionCase> {};

TEST_P(HealthPotion, UseItemDrinksOnlyWhenHurtAndHealsFive) {
    const PotionCase& potion = GetParam();
    PlayerWorld world;
    world.steps(3);
    HealthComponent& health = world.registry.get<HealthComponent>(world.player());
    // A maximum of 8 caps the healing in the cases below.
    health.maxHealth = 8;
    health.health = potion.health;
    Inventory& inventory = world.record().inventory;
    // usables[0] is the stack of health potions that useHealthPotion draws on.
    inventory.usables[0].amount = potion.potions;
    inventory.selectedUsableItem = UsableItem::healthPotion;
    // Drunk straight from the state, so the damage stage cannot apply the
    // pending damage first.
    health.pendingDamage = potion.pending;
    // Latches a press of the use key into the input, so the direct call below sees it pressed.
    Input::latch(world.input(), [] {
        ActionFlags flags{};
        flags[size_t(useItemKey)] = true;
        return flags;
    }());
    Player::useHealthPotion(world.context());
    EXPECT_EQ(health.health, potion.healthAfter);
    EXPECT_EQ(health.pendingDamage, potion.pendingAfter);
    EXPECT_EQ(inventory.usables[0].amount, potion.potionsAfter);
    EXPECT_EQ(inventory.selectedUsableItem.has_value(), potion.selectedAfter);
}

// Traced with max 8. At full health, nothing is drunk. With 8 and 1 pending, the pending is
// cleared and the rest is capped. 2 heals to 7. With 6 and 7 pending, the 5 cancel pending damage,
// leaving 2. Drinking the last potion clears the selection.
INSTANTIATE_TEST_SUITE_P(Cases, HealthPotion,
                         testing::Values(PotionCase{8, 0, 3, 8, 0, 3, true},  // full: kept
                                         PotionCase{8, 1, 3, 8, 0, 2, true},  // pending 1 cleared, +5 capped
                                         PotionCase{2, 0, 3, 7, 0, 2, true},  // +5
                                         PotionCase{6, 7, 2, 6, 2, 1, true},  // 5 less to take
                                         PotionCase{1, 0, 1, 6, 0, 0, false}) // the last one unselects
);

TEST_F(Interaction, SteeringPushesTheControlledBodyAndInteractHandsTheWheelBack) {
    world.steps(3);
    const Entity wheel = addDevice({200, 0}, true);
    const Entity mover = world.registry.create();
    world.registry.context<PhysicsWorld>().addBody(mover, {-200, 0}, 1.0f,
                                                   BodyDef{rectangleShape({64, 32}), 1.0f, 0.0f, false, false});
    world.registry.add(mover, HorizontalDirection{true});
    // The steering link is set by hand, and the "default" machine is moved into controlState, as
    // though the wheel had been taken. The body starts with the wheel's saved static and colliding
    // flags.
    world.registry.get<PlayerStateData>(world.player()).steering =
        SteeringLink{.wheel = wheel, .controlled = mover, .savedIsStatic = true, .savedCollides = false};
    StateMachine::transition(world.context(), "default", {nullptr, Player::controlState, nullptr});
    EXPECT_TRUE(Player::isInControlState(world.registry));

    Input::latch(world.input(), [] {
        ActionFlags flags{};
        flags[size_t(GameAction::left)] = true;
        return flags;
    }());
    // With left latched, one run of the control state gives the steered body an x acceleration of
    // -720 and turns it to face left.
    Player::controlState(world.context());
    EXPECT_FLOAT_EQ(*world.registry.get<RigidBody>(mover).accelerationX, -720.0f);
    EXPECT_FALSE(world.registry.get<HorizontalDirection>(mover).facingRight);
    // Settles the previous latch with nothing held, so the next latch from world.live shows
    // interact as a new press.
    Input::settle(world.input(), ActionFlags{});
    world.hold(interactKey);
    Input::latch(world.input(), world.live);
    // Interact hands the wheel back: the player leaves control, and the wheel receives a press.
    Player::controlState(world.context());
    EXPECT_FALSE(Player::isInControlState(world.registry));
    EXPECT_EQ(world.registry.get<DeviceComponent>(wheel).kind, SignalKind::press);
}

class HandBack : public testing::TestWithParam<GameAction> {};

// Interact and menu cancel (the jump button) each give the wheel back.
TEST_P(HandBack, EitherCommandGivesTheWheelBackAndIdles) {
    PlayerWorld world;
    world.steps(3);
    // The wheel needs no body for the hand-back, only a DeviceComponent to take the press.
    const Entity wheel = world.registry.create();
    world.registry.add(wheel, DeviceComponent{.isInteractable = true});
    const Entity mover = world.registry.create();
    world.registry.context<PhysicsWorld>().addBody(mover, {-200, 0}, 1.0f,
                                                   BodyDef{rectangleShape({64, 32}), 1.0f, 0.0f, false, false});
    world.registry.get<PlayerStateData>(world.player()).steering = SteeringLink{.wheel = wheel, .controlled = mover};
    StateMachine::transition(world.context(), "default", {nullptr, Player::controlState, nullptr});
    // One step with the parameter's key held must end the control, leave the player idle and press
    // the wheel.
    world.hold(GetParam());
    world.step();
    EXPECT_FALSE(Player::isInControlState(world.registry));
    EXPECT_EQ(world.movement(), "idle");
    EXPECT_EQ(world.registry.get<DeviceComponent>(wheel).kind, SignalKind::press);
}

// Menu cancel is bound to the jump button.
INSTANTIATE_TEST_SUITE_P(Commands, HandBack, testing::Values(interactKey, GameAction::faceDown));

TEST_F(Interaction, ReleaseControlSwitchesTheWheelOffAndRunsTheMachinesOnceMore) {
    world.steps(3);
    const Entity wheel = addDevice({200, 0}, true);
    const Entity mover = world.registry.create();
    world.registry.context<PhysicsWorld>().addBody(mover, {-200, 0}, 1.0f,
                                                   BodyDef{rectangleShape({64, 32}), 1.0f, 0.0f, true, false});
    world.registry.get<PlayerStateData>(world.player()).steering = SteeringLink{.wheel = wheel, .controlled = mover};
    // When not in the control state, releaseControl leaves the wheel untouched, so its stamp stays
    // 0.
    Player::releaseControl(world.registry, world.clock); // not steering: nothing
    EXPECT_EQ(world.registry.get<DeviceComponent>(wheel).kind, SignalKind::off);
    EXPECT_EQ(world.registry.get<DeviceComponent>(wheel).stamp, 0u);

    StateMachine::transition(world.context(), "default", {nullptr, Player::controlState, nullptr});
    // Once in control, the wheel is switched off, its stamp becomes 1, and the machines run again
    // within the same call.
    Player::releaseControl(world.registry, world.clock);
    EXPECT_EQ(world.registry.get<DeviceComponent>(wheel).kind, SignalKind::off);
    EXPECT_EQ(world.registry.get<DeviceComponent>(wheel).stamp, 1u);
    // The extra pass ran the control state, whose wheel is still held: the
    // player stays in control until the wheel lets go.
    EXPECT_TRUE(Player::isInControlState(world.registry));
}

// A stand-in wheel that lets the player go once it is switched off, as a
// steered wheel does when something outside forces the release.
void letGoWhenSwitchedOff(const StateMachineContext& wheel) {
    Registry& registry = *wheel.registry;
    const DeviceComponent& device = registry.get<DeviceComponent>(wheel.entity);
    // A stamp above 0 tells a switch-off signal apart from a wheel that has been off since
    // creation.
    if (device.kind == SignalKind::off && device.stamp > 0) {
        Player::toIdle({&registry, wheel.time, *findPlayer(registry)});
    }
}

TEST_F(Interaction, AForcedReleaseEndsTheControlInTheStepItHappens) {
    world.steps(3);
    const Entity wheel = addDevice({200, 0}, true);
    setDefaultState({&world.registry, world.clock, wheel}, letGoWhenSwitchedOff);
    const Entity mover = world.registry.create();
    world.registry.context<PhysicsWorld>().addBody(mover, {-200, 0}, 1.0f,
                                                   BodyDef{rectangleShape({64, 32}), 1.0f, 0.0f, true, false});
    world.registry.get<PlayerStateData>(world.player()).steering = SteeringLink{.wheel = wheel, .controlled = mover};
    StateMachine::transition(world.context(), "default", {nullptr, Player::controlState, nullptr});
    world.step();
    ASSERT_TRUE(Player::isInControlState(world.registry));

    // In the one call, the wheel is switched off, the extra pass runs the wheel's state, and that
    // calls Player::toIdle, so control is already over when the call returns.
    Player::releaseControl(world.registry, world.clock);
    EXPECT_FALSE(Player::isInControlState(world.registry));
    EXPECT_EQ(world.movement(), "idle");
}

} // namespace
} // namespace zvz
