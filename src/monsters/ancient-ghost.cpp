/*
 * The ancient ghost's "default" state machine. Each `to…` function makes a transition whose enter
 * function sets the placeholder colour, a deadline and often the heading. The state function then
 * runs every step. Every state except the initial one first lets `checkDeadOrHit` stop it, then
 * either transitions or pushes the body. The heading lives in the AncientGhost record's `angle`
 * and is shared by all states: `push` drives along it and `bob` drives across it. Charge keeps its
 * own deadline in `stateEnd` instead of the machine timer.
 */
#include "monsters/ancient-ghost.hpp"

#include "assets/sprite.hpp"
#include "entity-world/random-source.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/collisions.hpp"
#include "physics/markers.hpp"
#include "physics/rigid-body.hpp"
#include "state-machine/state-machine.hpp"

#include <algorithm>
#include <cmath>

namespace zvz {
namespace {

constexpr std::string_view defaultMachine = "default";
// A right angle, so `bob` pushes perpendicular to the heading and the ghost weaves while it
// travels.
constexpr float quarterTurn = halfTurn * 0.5f;
// Compared with `distanceToPlayer`. The 50 both wakes a floating ghost and, at the end of a
// charge, picks close attack or retreat over dash or stalk.
constexpr float wakeRange = 50.0f;
constexpr float dashRange = 100.0f;
constexpr float lungeRange = 75.0f;
constexpr double floatInterval = 1.0;
constexpr double firstChargeLength = 0.5;
constexpr double chargeLength = 1.5;
constexpr double stalkLength = 3.0;
constexpr double lungeLength = 1.5;
constexpr double dashLength = 3.0;
constexpr double recoilLength = 1.0;
constexpr double retreatLength = 1.5;
constexpr double closeAttackLength = 1.5;
// Seconds after entering the close attack until its strike starts; the strike lasts until the
// state ends at 1.5 s.
constexpr double closeAttackStrike = 0.7;
// Thresholds on `maxImpactSpeed` during a dash: 20 or more means recoil, from 5 up to 20 ends the
// dash back into charge.
constexpr float hardSlam = 20.0f;
constexpr float graze = 5.0f;
constexpr float dashWindup = 0.2f; // of the dash's timer, without a push
// The dash push reaches this cap once a third of the dash timer has passed.
constexpr float dashPush = 300.0f;

// A hit only knocks it back; its state goes on.
constexpr HitReactionOptions hitReaction{80.0f, false};

AncientGhost& ghostOf(const StateMachineContext& context) {
    return context.get<AncientGhost>();
}

// The lowest bit of one draw, giving the even choices in `chargeState`.
bool randomBit(const StateMachineContext& context) {
    return (context.registry->context<RandomSource>().nextBits() & 1u) == 1u;
}

void push(const StateMachineContext& context, float magnitude) {
    applyForceAtAngle(context, magnitude, ghostOf(context).angle);
}

// A push of `amplitude` x sin(rate x now) across the current angle.
void bob(const StateMachineContext& context, float amplitude, double rate) {
    // The sign of the wave alternates over time. For example, float bobs at amplitude 50 and rate
    // 2, so the sideways push swings between +50 and -50 with a period of about 3.14 s.
    const float wave = static_cast<float>(std::sin(rate * context.time));
    applyForceAtAngle(context, amplitude * wave, ghostOf(context).angle + quarterTurn);
}

void stop(const StateMachineContext& context) {
    // The velocity components are reached through pointers and zeroed in place, so the ghost halts
    // at once rather than slowing down.
    RigidBody& body = context.get<RigidBody>();
    *body.velocityX = 0.0f;
    *body.velocityY = 0.0f;
}

// A 20 x 10 strike from its side edge outwards, in its current facing.
void strike(const StateMachineContext& context, double start, double end) {
    const RigidBody& body = context.get<RigidBody>();
    const float width = body.aabbMax.x - body.aabbMin.x;
    const float side = context.get<HorizontalDirection>().facingRight ? 1.0f : -1.0f;
    // The strike box is centred half a body width plus 10 out from the centre. With a body 16 wide
    // facing right, centreX is 18 and the box spans x 8 to 28 and y -5 to 5.
    const float centreX = side * (width + 20.0f) * 0.5f;
    spawnMonsterStrike(context, {{centreX - 10.0f, -5.0f}, {centreX + 10.0f, 5.0f}}, start, end);
}

void enterCharge(const StateMachineContext& context) {
    setPlaceholderColor(context, AncientGhost::chargeColour);
    AncientGhost& ghost = ghostOf(context);
    // `alerted` is read before it is set, so only the very first charge lasts 0.5 s.
    ghost.stateEnd = context.time + (ghost.alerted ? chargeLength : firstChargeLength);
    ghost.alerted = true;
}

void enterStalk(const StateMachineContext& context) {
    setPlaceholderColor(context, AncientGhost::stalkColour);
    StateMachine::setTimer(context, context.time + stalkLength);
}

void enterLunge(const StateMachineContext& context) {
    setPlaceholderColor(context, AncientGhost::lungeColour);
    StateMachine::setTimer(context, context.time + lungeLength);
    // The heading is fixed on entry and `lungeState` never re-aims, so the lunge flies straight at
    // where the player was.
    ghostOf(context).angle = angleToPlayer(context);
    strike(context, context.time, context.time + lungeLength);
}

void enterDash(const StateMachineContext& context) {
    setPlaceholderColor(context, AncientGhost::dashColour);
    ghostOf(context).angle = angleToPlayer(context);
    StateMachine::setTimer(context, context.time + dashLength);
    // The dash starts from rest; its push is zero during the windup, so the ghost pauses before it
    // shoots off.
    stop(context);
}

void enterRecoil(const StateMachineContext& context) {
    setPlaceholderColor(context, AncientGhost::recoilColour);
    StateMachine::setTimer(context, context.time + recoilLength);
}

void enterRetreat(const StateMachineContext& context) {
    setPlaceholderColor(context, AncientGhost::retreatColour);
    // The heading points directly away from the player, and the retreat always ends in a dash.
    ghostOf(context).angle = angleToPlayer(context) + halfTurn;
    StateMachine::setTimer(context, context.time + retreatLength);
}

void enterCloseAttack(const StateMachineContext& context) {
    setPlaceholderColor(context, AncientGhost::closeAttackColour);
    StateMachine::setTimer(context, context.time + closeAttackLength);
    // The ghost stays still for the whole attack because no state here pushes it afterwards.
    stop(context);
    strike(context, context.time + closeAttackStrike, context.time + closeAttackLength);
}

bool dead(const StateMachineContext& context) {
    return checkDeadOrHit(context, hitReaction) == MonsterCheck::stop;
}

} // namespace

void AncientGhost::setUp(const StateMachineContext& context) {
    setDefaultState(context, initialState);
    Registry& registry = *context.registry;
    registry.add(context.entity, AncientGhost{});
    registry.add(context.entity, Flying{});
    registry.add(context.entity, NoGravity{});
    registry.add(context.entity, Collisions{});
    setPlaceholderColor(context, floatColour);
}

void AncientGhost::initialState(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterFloat, floatState, nullptr});
}

void AncientGhost::enterFloat(const StateMachineContext& context) {
    // The heading is a random fraction of a full turn, redrawn each time `floatState` sees the
    // one-second timer expire.
    ghostOf(context).angle = fullTurn * context.registry->context<RandomSource>().nextUnitFloat();
    StateMachine::setTimer(context, context.time + floatInterval);
}

void AncientGhost::floatState(const StateMachineContext& context) {
    if (dead(context)) {
        return;
    }
    // Waking is checked before the timer, so a player in range interrupts a drift at any point.
    if (distanceToPlayer(context) <= wakeRange) {
        toCharge(context);
        return;
    }
    if (StateMachine::timerDone(context)) {
        // A new heading and timer are set without a transition, so the float colour and state stay
        // as they are.
        enterFloat(context);
    }
    bob(context, 50.0f, 2.0);
    push(context, 10.0f);
}

void AncientGhost::toCharge(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterCharge, chargeState, nullptr});
}

void AncientGhost::chargeState(const StateMachineContext& context) {
    if (dead(context)) {
        return;
    }
    // Before `stateEnd` the charge cannot end. After it, the charge ends only if the player is
    // within 100; otherwise the ghost keeps homing in on the player.
    if (context.time >= ghostOf(context).stateEnd) {
        const float distance = distanceToPlayer(context);
        if (distance <= wakeRange) {
            if (randomBit(context)) {
                toCloseAttack(context);
            } else {
                toRetreat(context);
            }
            return;
        }
        if (distance <= dashRange) {
            if (randomBit(context)) {
                toDash(context);
            } else {
                toStalk(context);
            }
            return;
        }
    }
    ghostOf(context).angle = angleToPlayer(context);
    bob(context, 100.0f, 4.0);
    push(context, 50.0f);
}

void AncientGhost::toStalk(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterStalk, stalkState, nullptr});
}

void AncientGhost::stalkState(const StateMachineContext& context) {
    if (dead(context)) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        toCharge(context);
        return;
    }
    if (distanceToPlayer(context) <= lungeRange) {
        StateMachine::transition(context, defaultMachine, {enterLunge, lungeState, nullptr});
        return;
    }
    ghostOf(context).angle = angleToPlayer(context);
    // 100 for the first half of the stalk, then rising to 200.
    push(context, std::min(std::max(timerProgress(context), 0.5f) * 200.0f, 200.0f));
}

void AncientGhost::lungeState(const StateMachineContext& context) {
    if (dead(context)) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        toCharge(context);
        return;
    }
    push(context, 300.0f);
}

void AncientGhost::toDash(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterDash, dashState, nullptr});
}

void AncientGhost::dashState(const StateMachineContext& context) {
    if (dead(context)) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        toCharge(context);
        return;
    }
    const float impact = maxImpactSpeed(context);
    // The hard slam is checked first, because any impact of 20 or more would also pass the graze
    // test.
    if (impact >= hardSlam) {
        toRecoil(context);
        return;
    }
    if (impact >= graze) {
        toCharge(context);
        return;
    }
    const float progress = timerProgress(context);
    // Progress below 0.2 gives no push. At 0.2 the push is 0.2 x 300 x 3 = 180, and from a third
    // onwards it is held at 300.
    const float magnitude = progress < dashWindup ? 0.0f : std::min(progress * dashPush * 3.0f, dashPush);
    push(context, magnitude);
}

void AncientGhost::toRecoil(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterRecoil, recoilState, nullptr});
}

void AncientGhost::recoilState(const StateMachineContext& context) {
    if (dead(context)) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        toCharge(context);
        return;
    }
    // Velocity is zeroed on every step, so pushes from contacts or hits do not move it during the
    // recoil.
    stop(context);
}

void AncientGhost::toRetreat(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterRetreat, retreatState, nullptr});
}

void AncientGhost::retreatState(const StateMachineContext& context) {
    if (dead(context)) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        toDash(context);
        return;
    }
    push(context, 150.0f);
}

void AncientGhost::toCloseAttack(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterCloseAttack, closeAttackState, nullptr});
}

void AncientGhost::closeAttackState(const StateMachineContext& context) {
    if (dead(context)) {
        return;
    }
    // Unlike the other states this one never pushes, so the ghost stays where `enterCloseAttack`
    // stopped it.
    if (StateMachine::timerDone(context)) {
        toCharge(context);
    }
}

} // namespace zvz
