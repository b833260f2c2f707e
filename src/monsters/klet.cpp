/*
 * Runs the klet on its "default" machine. initialState sleeps until the player wakes it, and
 * spawnState waits for its timer or a hit. After that, idle, walk and jump spells chosen by decide
 * alternate with strikes and throws started by throwOrAttack. update holds the per-step logic
 * (death, hits, noticing, attacks, timer end) and is the update step of idle and of every strike
 * and throw; walkState and jumpState run it and then patrol or wait to land. The attacking flag is
 * set on entering a strike or throw and cleared by endAttack on its exit, which keeps a second
 * attack from starting; nextThrowAt spaces the throws.
 */
#include "monsters/klet.hpp"

#include "actor/attack.hpp"
#include "actor/death.hpp"
#include "assets/animation-playback.hpp"
#include "assets/sprite.hpp"
#include "entity-world/random-source.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/markers.hpp"
#include "physics/rigid-body.hpp"
#include "state-machine/deferred-actions.hpp"
#include "state-machine/state-machine.hpp"
#include "state-machine/state-timer.hpp"
#include "state-machine/timed-functions.hpp"

#include <cmath>
#include <limits>

namespace zvz {
namespace {

constexpr float aggressiveSpeed = 300.0f;
constexpr float noticeDistance = 100.0f;
constexpr float strikeDistance = 37.5f;
constexpr float throwDistanceMin = 75.0f;
constexpr float throwDistanceMax = 150.0f;
constexpr double throwInterval = 3.0;
constexpr double rockDelay = 1.2;
constexpr double rockArmDelay = 0.25;
constexpr double spellLength = 2.0;

// The hop: 150 pixels per second up and forward, 288 degrees facing right
// and 252 facing left.
constexpr float jumpSpeed = 150.0f;
constexpr float jumpAngleRight = 5.0265484f;
constexpr float jumpAngleLeft = 4.3982296f;

// The rock leaves 16 pixels behind the klet at 225 pixels per second, up and
// forward at the jump's angles.
constexpr float rockSpeed = 225.0f;
constexpr float rockBehind = 16.0f;
constexpr Vector2 rockSize{14, 14};

constexpr std::string_view defaultMachine = "default";

// windowStart and windowEnd are seconds after the strike begins between which its hitbox can hit.
struct Strike {
    std::string_view animation;
    float reach;   // the hitbox centre lies reach x body width ahead
    float heightY; // and this far below the body position
    double windowStart;
    double windowEnd;
};

// The low strike reaches 0.8 body widths ahead with the hitbox 2 below; the high strike reaches
// 1.04 widths with it 8 above. Each has its own hit window.
constexpr Strike lowStrike{"AttackLow", 0.8f, 2.0f, 1.2, 1.5};
constexpr Strike highStrike{"AttackHigh", 1.04f, -8.0f, 0.92, 1.32};

Klet& kletOf(const StateMachineContext& context) {
    return context.get<Klet>();
}

// Returned by reference so that beginMove and faceForAttack can set the facing.
bool& facingOf(const StateMachineContext& context) {
    return context.get<HorizontalDirection>().facingRight;
}

// The angle is in radians, used for the strike hitbox and the rock's offset.
float facingAngle(bool facingRight) {
    return facingRight ? 0.0f : halfTurn;
}

// Facing the player by the body positions.
bool facesPlayer(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    // A klet at exactly the player's x counts as facing right.
    return context.get<RigidBody>().position().x <= registry.get<RigidBody>(playerEntity(registry)).position().x;
}

void becomeAggressive(Klet& klet) {
    klet.aggressive = true;
    klet.speed = aggressiveSpeed;
}

void enterIdle(const StateMachineContext& context) {
    Klet::beginMove(context);
    playAnimation(*context.registry, context.entity, "Idle", true, true, context.time);
}

void enterWalk(const StateMachineContext& context) {
    Klet::beginMove(context);
    playAnimation(*context.registry, context.entity, "Walk", true, true, context.time);
}

// beginMove's two-second timer is replaced here by infinity, so only landing, seen in jumpState,
// ends a hop. Velocity is zeroed first so every hop starts the same. An impulse of mass × 150
// changes the speed by 150 pixels per second, and a static body gets no impulse.
void enterJump(const StateMachineContext& context) {
    Klet::beginMove(context);
    playAnimation(*context.registry, context.entity, "Jump", true, false, context.time);
    RigidBody& body = context.get<RigidBody>();
    *body.velocityX = 0.0f;
    *body.velocityY = 0.0f;
    if (!body.definition.isStatic) {
        const float angle = facingOf(context) ? jumpAngleRight : jumpAngleLeft;
        const float impulse = massOf(body.definition) * jumpSpeed;
        body.applyImpulse({impulse * std::cos(angle), impulse * std::sin(angle)});
    }
    StateMachine::setTimer(context, std::numeric_limits<double>::infinity());
}

void enterSleep(const StateMachineContext& context) {
    fallAsleep(context);
}

// For example, a throw begun at time 10 asks for its rock at 11.2 and allows the next throw no
// earlier than 13.
void enterThrow(const StateMachineContext& context) {
    Klet::faceForAttack(context);
    playAnimation(*context.registry, context.entity, "Throw", true, false, context.time);
    waitForAnimation(context);
    kletOf(context).nextThrowAt = context.time + throwInterval;
    TimedFunctions::add(context, Klet::throwTimer, rockDelay);
}

void enterAttackLow(const StateMachineContext& context) {
    Klet::faceForAttack(context);
    Klet::attack(context, true);
}

void enterAttackHigh(const StateMachineContext& context) {
    Klet::faceForAttack(context);
    Klet::attack(context, false);
}

} // namespace

void Klet::setUp(const StateMachineContext& context) {
    context.registry->add(context.entity, Klet{});
    setDefaultState(context, initialState);
    context.registry->add(context.entity, NoAirDrag{});
}

void Klet::initialState(const StateMachineContext& context) {
    // The exit step given here is what takes the sleep's invincibility away on waking.
    StateMachine::transition(context, defaultMachine, {enterSleep, sleepState, removeInvincibleOnExit});
}

void Klet::sleepState(const StateMachineContext& context) {
    if (!playerWakesMonster(context)) {
        return;
    }
    playWakeUp(context);
    // The sleep's exit takes the invincibility away.
    StateMachine::transition(context, defaultMachine, {nullptr, spawnState, nullptr});
}

void Klet::spawnState(const StateMachineContext& context) {
    // A hit while waking turns the klet aggressive and replaces the spawn wait at once with an
    // attack or a new spell.
    if (onHit(context)) {
        becomeAggressive(kletOf(context));
        if (!throwOrAttack(context)) {
            decide(context);
        }
    }
    if (StateMachine::timerDone(context)) {
        toIdle(context);
    }
}

// Hits here only play the reaction; the result is ignored, since the klet has no hurt state. While
// attacking, throwOrAttack returns false, so a strike or throw ends only through the timer.
void Klet::update(const StateMachineContext& context) {
    if (isDeadOrDying(context)) {
        StateMachine::transition(context, defaultMachine, {nullptr, noopState, nullptr});
        return;
    }
    onHit(context);
    Klet& klet = kletOf(context);
    if (!klet.aggressive && distanceToPlayer(context) <= noticeDistance) {
        becomeAggressive(klet);
    }
    // Returning here keeps decide from overwriting the transition just made.
    if (throwOrAttack(context)) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        decide(context);
    }
}

void Klet::walkState(const StateMachineContext& context) {
    update(context);
    // A klet that has just started dying stays where its death froze it.
    if (isDeadOrDying(context)) {
        return;
    }
    // The patrol force is 150 while calm and 300 once aggressive.
    patrol(context, kletOf(context).speed, false);
}

void Klet::jumpState(const StateMachineContext& context) {
    update(context);
    // Deciding now would take a dying klet out of its final state and play
    // a spell's animation over its death.
    if (isDeadOrDying(context)) {
        return;
    }
    if (context.registry->has<OnGround>(context.entity)) {
        decide(context);
    }
}

void Klet::toIdle(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterIdle, update, nullptr});
}

void Klet::toWalk(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterWalk, walkState, nullptr});
}

void Klet::toJump(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterJump, jumpState, nullptr});
}

void Klet::toAttackLow(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterAttackLow, update, endAttack});
}

void Klet::toAttackHigh(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterAttackHigh, update, endAttack});
}

void Klet::beginMove(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + spellLength);
    if (!kletOf(context).aggressive) {
        // One random byte, its lowest bit complemented.
        facingOf(context) = (context.registry->context<RandomSource>().nextBits() & 1u) == 0;
    } else {
        facingOf(context) = facesPlayer(context);
    }
}

void Klet::decide(const StateMachineContext& context) {
    // r runs from 0 to 9. Values 0–1 jump, 6–9 walk, and 2–5 idle only while calm. For example, r
    // = 4 idles when calm and walks when aggressive.
    const uint64_t r = context.registry->context<RandomSource>().nextBelow(10);
    if (r < 2) {
        toJump(context);
    } else if (kletOf(context).aggressive || r >= 6) {
        toWalk(context);
    } else {
        toIdle(context);
    }
}

// Beyond 37.5 pixels, a throw needs aggression, a distance of 75 to 150 and nextThrowAt passed.
// Between 37.5 and 75, nothing starts. For example, a distance of 100 at time 12 with nextThrowAt
// 13 returns false.
bool Klet::throwOrAttack(const StateMachineContext& context) {
    Klet& klet = kletOf(context);
    if (klet.attacking) {
        return false;
    }
    const float distance = distanceToPlayer(context);
    const bool canThrow = klet.aggressive && throwDistanceMin <= distance && distance <= throwDistanceMax &&
                          klet.nextThrowAt <= context.time;
    if (distance > strikeDistance) {
        if (!canThrow) {
            return false;
        }
        StateMachine::transition(context, defaultMachine, {enterThrow, update, endAttack});
        return true;
    }
    // Close enough to strike, calm or not.
    if (context.registry->context<RandomSource>().nextUnitFloat() >= 0.5f) {
        toAttackLow(context);
    } else {
        toAttackHigh(context);
    }
    return true;
}

// The hitbox is the body width W across and W/4 tall, placed relative to the owner. With W = 20,
// facing right, a low strike centres at (16, 2) and spans x 6 to 26 and y -0.5 to 4.5. Facing left
// mirrors x to -16. It is made as its own entity, aimed at the player for 1 damage, and can be
// blocked.
void Klet::attack(const StateMachineContext& context, bool low) {
    Registry& registry = *context.registry;
    const Strike& strike = low ? lowStrike : highStrike;
    playAnimation(registry, context.entity, strike.animation, true, false, context.time);
    waitForAnimation(context);

    const RigidBody& body = context.get<RigidBody>();
    const float width = body.aabbMax.x - body.aabbMin.x;
    const float angle = facingAngle(facingOf(context));
    const Vector2 centre{strike.reach * width * std::cos(angle),
                         strike.heightY + strike.reach * width * std::sin(angle)};
    const Vector2 half{width * 0.5f, width * 0.25f * 0.5f};
    AttackComponent made;
    made.areaMin = {centre.x - half.x, centre.y - half.y};
    made.areaMax = {centre.x + half.x, centre.y + half.y};
    made.filter = HitFilter::player();
    made.start = context.time + strike.windowStart;
    made.end = context.time + strike.windowEnd;
    made.owner = context.entity;
    made.damage = 1;
    made.relativeToOwner = true;
    made.active = true;
    made.blockable = true;
    registry.createWithComponent(made);
}

void Klet::faceForAttack(const StateMachineContext& context) {
    kletOf(context).attacking = true;
    facingOf(context) = facesPlayer(context);
}

// This is the exit step of every strike and throw transition, so it runs however the attack state
// is left.
void Klet::endAttack(const StateMachineContext& context) {
    kletOf(context).attacking = false;
}

// The rock is only requested here; it is built later, in throwRock.
void Klet::throwTimer(const StateMachineContext& context) {
    DeferredActions::push(context, throwRock);
}

// Facing is read when the rock is made, not when the throw began. Facing right, the rock starts at
// (-16, 0) and moves at 225 × (cos 288°, sin 288°), about (69.5, -214). armRock is scheduled on
// the new rock entity, not on the klet.
void Klet::throwRock(const StateMachineContext& context) {
    const bool facingRight = facingOf(context);
    const float a = facingAngle(facingRight);
    const float t = facingRight ? jumpAngleRight : jumpAngleLeft;
    ProjectileSpec rock;
    rock.animationName = "Rock";
    rock.play = true;
    rock.loop = true;
    rock.hasAnimation = true;
    rock.position = {-rockBehind * std::cos(a), -rockBehind * std::sin(a)};
    rock.size = rockSize;
    rock.velocity = {rockSpeed * std::cos(t), rockSpeed * std::sin(t)};
    rock.damageOnTouch = DamageOnTouch{.damage = 1, .active = true, .blockable = true};
    rock.hasDamageOnTouch = true;
    rock.relative = true;
    rock.destroyOnTouch = true;
    const Entity made = spawnProjectile(context, rock);
    TimedFunctions::add({context.registry, context.time, made}, armRock, rockArmDelay);
}

// This widens the rock's breaking to the ground as well as the player, once the arming delay has
// passed.
void Klet::armRock(const StateMachineContext& context) {
    context.get<DestroyOnTouch>().kind = DestroyOnTouch::Kind::playerOrGround;
}

} // namespace zvz
