/*
 * Builds the "default" machine's states from enter, update and exit functions, and holds the enter
 * and exit steps that set the player up for idling, walking, ducking and climbing a ladder. Each
 * `to...` function hands one {enter, update, exit} triple to the transition, which runs the old
 * state's exit before the new state's enter. Climbing shares its ladder through `PlayerStateData`:
 * `toClimb` writes it, `enterClimb` reads it and `exitClimb` clears it, so they must run in that
 * order.
 */
#include "assets/animation-playback.hpp"
#include "physics/markers.hpp"
#include "physics/rigid-body.hpp"
#include "player/player-component.hpp"
#include "player/player-layers.hpp"
#include "player/player-states.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz::Player {
namespace {

void enterWalk(const StateMachineContext& context) {
    playLayered(context, LayeredPose::walkV3);
    showLayers(context);
}

void enterDuck(const StateMachineContext& context) {
    playLayered(context, LayeredPose::duck);
    showLayers(context);
}

// Every transition here targets the "default" machine; the "mist" and "charge" machines are never
// switched from this file.
void go(const StateMachineContext& context, const State& target) {
    StateMachine::transition(context, "default", target);
}

} // namespace

// Also false when the player has no "default" machine, so a missing machine is never read through.
bool isInState(const StateMachineContext& context, StateFunction state) {
    const StateMachineInternal* machine = StateMachine::get(context, "default");
    return machine && machine->update == state;
}

void toIdle(const StateMachineContext& context) {
    go(context, {enterIdle, idleState, nullptr});
}
void toWalk(const StateMachineContext& context) {
    go(context, {enterWalk, walkState, nullptr});
}
void toDuck(const StateMachineContext& context) {
    go(context, {enterDuck, duckState, nullptr});
}

// `enterClimb` reads the ladder with `value()`, which throws on an empty optional, so the ladder
// has to be stored before `go` runs the enter step.
void toClimb(const StateMachineContext& context, Entity ladder) {
    // Stored first: the exits of the states a climb starts from leave it alone.
    context.get<PlayerStateData>().ladder = ladder;
    go(context, {enterClimb, climbState, exitClimb});
}

void toAttack(const StateMachineContext& context) {
    go(context, {enterAttack, attackState, nullptr});
}
void toAttackCombo(const StateMachineContext& context) {
    go(context, {enterAttackCombo, attackComboState, nullptr});
}
// Clearing `ready` before the swing starts keeps the same charge from being swung again by a later
// `startSwing`.
void toAttackCharge(const StateMachineContext& context) {
    context.get<ChargeState>().ready = false;
    go(context, {enterAttackCharge, attackChargeState, nullptr});
}
void toHurt(const StateMachineContext& context) {
    go(context, {enterHurt, hurtState, exitHurt});
}

void enterIdle(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    shareAnimationSet(context);
    PlayerComponent& player = context.get<PlayerComponent>();
    // The pose follows where the player is: on the ground the layered idle; in the air a pending
    // double-jump start, else a double-jump fall, else a plain jump. Each double-jump flag is
    // cleared as its animation plays, so a later idle entry does not replay it.
    if (player.ground.onGround) {
        playLayered(context, LayeredPose::idleV2);
        showLayers(context);
    } else if (player.doubleJumpStartPending) {
        player.doubleJumpStartPending = false;
        playAnimation(registry, context.entity, "Double-Jump Start", true, false, context.time);
        hideLayers(context);
    } else if (player.doubleJumpFalling) {
        player.doubleJumpFalling = false;
        playAnimation(registry, context.entity, "Double-Jump End", true, false, context.time);
        hideLayers(context);
    } else {
        playAnimation(registry, context.entity, "Jump", true, false, context.time);
        showLayers(context);
    }
    // The layers keep their playing flag: in the air they hold their pose.
    const PlayerLayers layers = context.get<PlayerLayers>();
    playAnimation(registry, layers.arm, "IdleV2 Arm", false, true, context.time);
    playAnimation(registry, layers.shield, "IdleV2 Shield", false, true, context.time);
    playAnimation(registry, layers.weapon, "IdleV2 Weapon", false, true, context.time);
}

void enterClimb(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    playAnimation(registry, context.entity, "Climb", true, true, context.time);
    // Climbing shows one whole-body animation, so the layers are hidden.
    hideLayers(context);
    const Entity ladder = context.get<PlayerStateData>().ladder.value();
    const float ladderX = *registry.get<RigidBody>(ladder).positionX;
    RigidBody& body = context.get<RigidBody>();
    *body.positionX = ladderX;
    // Made static with its velocity zeroed, the body stays where the climb puts it; `updateBounds`
    // then carries its bounds to the new x.
    body.definition.isStatic = true;
    *body.velocityX = 0;
    *body.velocityY = 0;
    body.updateBounds();
    registry.put(context.entity, NoGravity{});
    PlayerComponent& player = context.get<PlayerComponent>();
    // A climb gives the double jump back and drops any double-jump pose still pending.
    player.ground.doubleJumpUsed = false;
    player.doubleJumpStartPending = false;
    player.doubleJumpFalling = false;
}

// Undoes the gravity, ladder and static settings of `enterClimb`; the zeroed velocity is not
// restored.
void exitClimb(const StateMachineContext& context) {
    context.registry->remove<NoGravity>(context.entity);
    context.get<PlayerStateData>().ladder.reset();
    context.get<RigidBody>().definition.isStatic = false;
}

} // namespace zvz::Player
