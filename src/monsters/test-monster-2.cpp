/*
 * Runs the svamping walker as a "default" state machine. It sleeps until seen, stays in spawn
 * until its timer runs out or it is hit, and then alternates between idle and walking. While idle
 * or walking, tryAttack may start a jump or shot windup once attackReadyAt has passed and the
 * player is close and inside the cone; a coin toss from the random source picks which. Both
 * attacks push attackReadyAt three seconds ahead and end in a one-second state before the next
 * walk. hurtCheck, shared by the awake states, parks a dying monster in noopState and turns a hit
 * one toward the player.
 */
#include "monsters/test-monster-2.hpp"

#include "actor/death.hpp"
#include "assets/animation-playback.hpp"
#include "assets/animations.hpp"
#include "assets/sprite.hpp"
#include "entity-world/random-source.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/markers.hpp"
#include "physics/rigid-body.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"
#include "state-machine/deferred-actions.hpp"
#include "state-machine/state-machine.hpp"

#include <cmath>

namespace zvz {
namespace {

constexpr std::string_view defaultMachine = "default";
constexpr float attackDistance = 100.0f;
constexpr float attackCone = 0.7853982f;
constexpr double attackInterval = 3.0;
constexpr double windupLength = 1.0;
constexpr double idleLength = 1.0;
constexpr double legLength = 2.0;
constexpr double stunLength = 1.0;
constexpr uint8_t lastExtraLeg = 2;
constexpr float walkSpeed = 300.0f;
constexpr float shotSpeed = 300.0f;
constexpr Vector2 shotOffset{0, 5};
// 300 pixels per second at 22.5 degrees above the horizontal.
constexpr float leapAcross = 277.16388f;
// Facing right, the take-off impulse is (277.16, -114.80) times mass; facing left, with cos = -1,
// it is (-277.16, about -114.80) times mass, and the negative y part is the upward lift.
constexpr float leapUp = -114.80497f;
constexpr int statusNoAnimation = 1;

constexpr HitReactionOptions knockedBack{100.0f, true};
// No knockback distance, so a hit during a windup leaves the monster where it stands.
constexpr HitReactionOptions heldStill{std::nullopt, true};

TestMonster2& recordOf(const StateMachineContext& context) {
    return context.get<TestMonster2>();
}

bool& facingOf(const StateMachineContext& context) {
    return context.get<HorizontalDirection>().facingRight;
}

float facingAngle(const StateMachineContext& context) {
    // 0 radians when facing right and halfTurn when facing left; both the leap and the shot use
    // it.
    return facingOf(context) ? 0.0f : halfTurn;
}

void stop(const StateMachineContext& context) {
    RigidBody& body = context.get<RigidBody>();
    *body.velocityX = 0.0f;
    *body.velocityY = 0.0f;
}

bool randomBit(const StateMachineContext& context) {
    // The lowest bit of the next random word serves as a coin toss.
    return (context.registry->context<RandomSource>().nextBits() & 1u) == 1u;
}

// Every monster of this kind is made with an animation; one without is a
// broken world that cannot go on.
AnimationComponent& animationOf(const StateMachineContext& context) {
    if (!context.registry->has<AnimationComponent>(context.entity)) {
        logError("Could not find animation");
        exitWithoutTeardown(statusNoAnimation);
    }
    return context.get<AnimationComponent>();
}

void beginWindup(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + windupLength);
    stop(context);
    facePlayer(context);
}

void enterJumpWindup(const StateMachineContext& context) {
    playAnimation(*context.registry, context.entity, "JumpAttack", true, false, context.time);
    beginWindup(context);
}

void enterShootWindup(const StateMachineContext& context) {
    // Not played: it starts from frame 0 and keeps the playing flag it had.
    playAnimation(*context.registry, context.entity, "ShootAttack", false, false, context.time);
    beginWindup(context);
}

void enterIdle(const StateMachineContext& context) {
    // When the walk cycle is showing, looping is switched off here, and idleState swaps in "Idle"
    // once that cycle's last frame has run.
    AnimationComponent& animation = animationOf(context);
    if (animation.animation->name == "Walk") {
        // The walk cycle runs to its last frame first.
        animation.loop = false;
    } else {
        playAnimation(*context.registry, context.entity, "Idle", true, true, context.time);
    }
    stop(context);
    StateMachine::setTimer(context, context.time + idleLength);
}

void enterWalk(const StateMachineContext& context) {
    playAnimation(*context.registry, context.entity, "Walk", true, true, context.time);
    StateMachine::setTimer(context, context.time + legLength);
}

void enterLeap(const StateMachineContext& context) {
    RigidBody& body = context.get<RigidBody>();
    if (!body.definition.isStatic) {
        const float a = facingAngle(context);
        const float mass = massOf(body.definition);
        body.applyImpulse({leapAcross * std::cos(a) * mass, (leapAcross * std::sin(a) + leapUp) * mass});
    }
    // Air drag is off for the flight; removeNoAirDragOnExit takes the marker off when the airborne
    // state ends.
    context.registry->put(context.entity, NoAirDrag{});
    // The flight lasts one second by this timer, after which airborneState hands over to walking.
    StateMachine::setTimer(context, context.time + stunLength);
    // Set at take-off, so the next attack can start three seconds after the leap begins.
    recordOf(context).attackReadyAt = context.time + attackInterval;
}

void enterStunned(const StateMachineContext& context) {
    playAnimation(*context.registry, context.entity, "Stunned", true, true, context.time);
    stop(context);
    StateMachine::setTimer(context, context.time + stunLength);
}

} // namespace

void TestMonster2::setUp(const StateMachineContext& context) {
    setDefaultState(context, initialState);
    context.registry->add(context.entity, TestMonster2{});
}

void TestMonster2::initialState(const StateMachineContext& context) {
    goToSleep(context, sleepState);
}

void TestMonster2::sleepState(const StateMachineContext& context) {
    wakeWhenSeen(context, spawnState);
}

void TestMonster2::spawnState(const StateMachineContext& context) {
    // A hit while spawning wakes it at once: it turns to the player, then attacks or walks.
    if (onHit(context, knockedBack)) {
        alert(context);
    }
    if (StateMachine::timerDone(context)) {
        toIdle(context);
    }
}

void TestMonster2::alert(const StateMachineContext& context) {
    facePlayer(context);
    if (!tryAttack(context)) {
        toWalk(context);
    }
}

// Callers compare the result with false to stop only on death; nullopt and true both let the state
// go on, and only airborneState acts on true.
std::optional<bool> TestMonster2::hurtCheck(const StateMachineContext& context, bool knockBack) {
    if (isDeadOrDying(context)) {
        StateMachine::transition(context, defaultMachine, {nullptr, noopState, nullptr});
        return false;
    }
    if (onHit(context, knockBack ? knockedBack : heldStill)) {
        facePlayer(context);
        return true;
    }
    return std::nullopt;
}

bool TestMonster2::tryAttack(const StateMachineContext& context) {
    if (context.time < recordOf(context).attackReadyAt || distanceToPlayer(context) > attackDistance ||
        !canSeePlayer(context, attackCone)) {
        return false;
    }
    if (randomBit(context)) {
        StateMachine::transition(context, defaultMachine, {enterJumpWindup, jumpWindupState, nullptr});
    } else {
        StateMachine::transition(context, defaultMachine, {enterShootWindup, shootWindupState, nullptr});
    }
    return true;
}

void TestMonster2::toIdle(const StateMachineContext& context) {
    // Leaving idle picks a new random facing, so each walk may head either way.
    StateMachine::transition(context, defaultMachine, {enterIdle, idleState, randomFacingOnExit});
}

void TestMonster2::idleState(const StateMachineContext& context) {
    // Comparing an optional with false is true only for the dying result.
    if (hurtCheck(context, true) == false) {
        return;
    }
    if (tryAttack(context)) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        toWalk(context);
    }
    // The walk cycle idle began with has reached its end: now "Idle".
    const AnimationComponent& animation = animationOf(context);
    // This holds only when enterIdle left the walk cycle unlooped, the cycle has frames, it sits
    // on its last frame, and that frame's time is up.
    if (animation.animation->name == "Walk" && !animation.loop && !animation.animation->frames.empty() &&
        animation.frameIndex == animation.animation->frames.size() - 1 && context.time >= animation.nextFrameTime) {
        playAnimation(*context.registry, context.entity, "Idle", true, true, context.time);
    }
}

void TestMonster2::randomFacingOnExit(const StateMachineContext& context) {
    facingOf(context) = !randomBit(context);
}

void TestMonster2::toWalk(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterWalk, walkState, resetWalkLegsOnExit});
}

void TestMonster2::walkState(const StateMachineContext& context) {
    if (hurtCheck(context, true) == false) {
        return;
    }
    if (tryAttack(context)) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        TestMonster2& record = recordOf(context);
        // At the end of each two-second leg a coin toss may stop the walk, and after two extra
        // legs it always stops, so a walk lasts 2, 4 or 6 seconds unless an attack cuts in.
        if (record.walkLegs == lastExtraLeg || randomBit(context)) {
            toIdle(context);
            return;
        }
        StateMachine::setTimer(context, context.time + legLength);
        ++record.walkLegs;
    }
    patrol(context, walkSpeed, true);
}

// Cleared on every exit, so a walk cut short by an attack or a hurt starts counting from zero next
// time.
void TestMonster2::resetWalkLegsOnExit(const StateMachineContext& context) {
    recordOf(context).walkLegs = 0;
}

void TestMonster2::shootWindupState(const StateMachineContext& context) {
    if (hurtCheck(context, false) == false) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        // startShot runs as the entry of recoverState, so the timer it sets is the shot's recovery
        // second.
        StateMachine::transition(context, defaultMachine, {startShot, recoverState, noopState});
    }
}

void TestMonster2::startShot(const StateMachineContext& context) {
    // The shot is queued in DeferredActions rather than spawned inside the transition; fireShot
    // runs when that queue is drained.
    DeferredActions::push(context, fireShot);
    StateMachine::setTimer(context, context.time + stunLength);
    recordOf(context).attackReadyAt = context.time + attackInterval;
}

void TestMonster2::fireShot(const StateMachineContext& context) {
    const float a = facingAngle(context);
    // Facing right the shot flies at (300, 0), facing left at (-300, about 0), and it starts from
    // shotOffset.
    fireMonsterShot(context, &context.registry->context<Animations>().of(AnimationSheet::svamping).set, shotOffset,
                    {shotSpeed * std::cos(a), shotSpeed * std::sin(a)});
}

void TestMonster2::jumpWindupState(const StateMachineContext& context) {
    if (hurtCheck(context, false) == false) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        StateMachine::transition(context, defaultMachine, {enterLeap, airborneState, removeNoAirDragOnExit});
    }
}

void TestMonster2::airborneState(const StateMachineContext& context) {
    const std::optional<bool> hurt = hurtCheck(context, true);
    if (hurt == false) {
        return;
    }
    // A hit during the leap turns into a one-second stun that ends in recoverState, the same as
    // after a shot.
    if (hurt == true) {
        StateMachine::transition(context, defaultMachine, {enterStunned, recoverState, nullptr});
    }
    if (StateMachine::timerDone(context)) {
        toWalk(context);
    }
}

// Shared by the shot and the stun: when its timer runs out the monster walks, unless death ends it
// first.
void TestMonster2::recoverState(const StateMachineContext& context) {
    if (hurtCheck(context, true) == false) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        toWalk(context);
    }
}

} // namespace zvz
