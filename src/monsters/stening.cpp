/*
 * Drives the stening's states. It sleeps invincible, wakes when the player is near and in sight,
 * and after its wake-up walks a patrol, still invincible while walking. After two seconds of
 * walking, a player within 70 pixels sets off a leap toward them, and in the air it keeps the
 * leap's horizontal speed from the Stening record. Landing or a hit mid-leap stuns it for three
 * seconds. A leap whose touch damage lands sends it straight back to walking, and death parks it
 * in noopState.
 */
#include "monsters/stening.hpp"

#include "actor/contact-effects.hpp"
#include "actor/death.hpp"
#include "actor/invincibility.hpp"
#include "assets/animation-playback.hpp"
#include "assets/sprite.hpp"
#include "entity-world/random-source.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/markers.hpp"
#include "physics/rigid-body.hpp"
#include "state-machine/state-machine.hpp"

#include <cmath>

namespace zvz {
namespace {

constexpr std::string_view defaultMachine = "default";
constexpr float walkSpeed = 150.0f;
constexpr float leapDistance = 70.0f;
constexpr double leapWait = 2.0;
constexpr double stunLength = 3.0;
// 200 pixels per second, 72 degrees above the horizontal.
constexpr float leapSpeed = 200.0f;
constexpr float leapAngleRight = 5.0265484f;
constexpr float leapAngleLeft = 4.3982296f;

constexpr HitReactionOptions hitReaction{100.0f, true};

void enterLeap(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    facePlayer(context);
    const bool facingRight = context.get<HorizontalDirection>().facingRight;
    // Velocity is zeroed first so the leap does not add to the walking speed. A static body gets
    // no impulse and stores a horizontal speed of 0.
    RigidBody& body = context.get<RigidBody>();
    *body.velocityX = 0.0f;
    *body.velocityY = 0.0f;
    if (!body.definition.isStatic) {
        const float angle = facingRight ? leapAngleRight : leapAngleLeft;
        const float impulse = massOf(body.definition) * leapSpeed;
        body.applyImpulse({impulse * std::cos(angle), impulse * std::sin(angle)});
    }
    // Read after the impulse, so this is the leap's horizontal speed; jumpAttackState reapplies it
    // every airborne step.
    context.get<Stening>().jumpVelocityX = *body.velocityX;
    registry.put(context.entity, NoAirDrag{});
    playAnimation(registry, context.entity, "Jump Attack", true, false, context.time);
}

} // namespace

void Stening::setUp(const StateMachineContext& context) {
    context.registry->add(context.entity, Stening{});
    setDefaultState(context, initialState);
}

void Stening::initialState(const StateMachineContext& context) {
    goToSleep(context, sleepState);
}

void Stening::sleepState(const StateMachineContext& context) {
    wakeWhenSeen(context, spawnState);
}

void Stening::spawnState(const StateMachineContext& context) {
    // Killed while it wakes: its corpse stays for good, so it must not get
    // up and walk when "Spawn" ends.
    if (isDeadOrDying(context)) {
        toDead(context);
        return;
    }
    // Both may hold in one step: the second walk first ends the first.
    if (onHit(context, hitReaction)) {
        toWalk(context);
    }
    if (StateMachine::timerDone(context)) {
        toWalk(context);
    }
}

void Stening::toWalk(const StateMachineContext& context) {
    // The exit removes the invincibility that enterWalk puts on, so of its awake states only
    // walking is protected.
    StateMachine::transition(context, defaultMachine, {enterWalk, walkState, removeInvincibleOnExit});
}

void Stening::enterWalk(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    registry.put(context.entity, Invincible{.until = 0.0, .timed = false});
    // One random bit picks the direction each time walking starts: a clear low bit faces right.
    context.get<HorizontalDirection>().facingRight = (registry.context<RandomSource>().nextBits() & 1u) == 0;
    playAnimation(registry, context.entity, "Walk", true, true, context.time);
    // Each walk restarts the wait, so walking from 5 means no leap before 7.
    context.get<Stening>().nextJumpTime = context.time + leapWait;
}

void Stening::walkState(const StateMachineContext& context) {
    patrol(context, walkSpeed, true);
    // An intangible player counts as infinitely far, so no leap starts.
    if (context.time >= context.get<Stening>().nextJumpTime && distanceToPlayer(context) <= leapDistance) {
        StateMachine::transition(context, defaultMachine, {enterLeap, jumpAttackState, removeNoAirDragOnExit});
    }
}

// Checked in priority order: death, a hit, touch damage that has landed, landing. Only when none
// holds does the flight go on.
void Stening::jumpAttackState(const StateMachineContext& context) {
    if (isDeadOrDying(context)) {
        toDead(context);
    } else if (onHit(context, hitReaction)) {
        toStunned(context);
    } else if (context.get<DamageOnTouch>().hasHit) {
        toWalk(context);
    } else if (context.registry->has<OnGround>(context.entity)) {
        toStunned(context);
    } else {
        RigidBody& body = context.get<RigidBody>();
        *body.velocityX = context.get<Stening>().jumpVelocityX;
    }
}

void Stening::toStunned(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterStunned, stunnedState, nullptr});
}

void Stening::enterStunned(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + stunLength);
    playAnimation(*context.registry, context.entity, "Stunned", true, true, context.time);
    playMonsterSound(*context.registry, "Land.wav");
}

void Stening::stunnedState(const StateMachineContext& context) {
    if (isDeadOrDying(context)) {
        toDead(context);
    } else if (onHit(context, hitReaction) || StateMachine::timerDone(context)) {
        toWalk(context);
    }
}

void Stening::toDead(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {nullptr, noopState, nullptr});
}

} // namespace zvz
