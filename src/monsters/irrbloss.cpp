/*
 * Drives the irrbloss through its "default" machine. setUp installs initialState, which sleeps
 * until the player wakes it into spawnState; from there the timer's end leads to wandering and a
 * hit leads to hurt. Both drift and chase run think, which handles death and hits, turns
 * aggressive near the player, closes in at closer range, and on timer end calls reassess to choose
 * chase or wander. The Irrbloss component carries the heading and aggression shared by every
 * state, and chaseState pushes along that heading on every step.
 */
#include "monsters/irrbloss.hpp"

#include "actor/death.hpp"
#include "entity-world/random-source.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/markers.hpp"
#include "physics/rigid-body.hpp"
#include "state-machine/state-machine.hpp"

#include <cmath>

namespace zvz {
namespace {

constexpr std::string_view defaultMachine = "default";
constexpr float noticeDistance = 100.0f;
constexpr float closeInDistance = 70.0f;
constexpr float closeInSpeed = 60.0f;
constexpr float wanderPush = 3000.0f;
constexpr float chasePush = 300.0f;
constexpr double wanderLength = 2.0;
constexpr double closeInLength = 1.0;
constexpr double aimInterval = 0.2;
constexpr double hurtLength = 1.0;

// One set of hit options serves both spawnState and hurtCheck, so waking and roaming hits look and
// push the same.
constexpr HitReactionOptions hitReaction{100.0f, true};

Irrbloss& irrblossOf(const StateMachineContext& context) {
    return context.get<Irrbloss>();
}

// The speed of 60 is set directly rather than applied as a force, and NoAirDrag keeps it from
// decaying for the one-second timer; the removeNoAirDragOnExit given with this transition takes
// the marker away again. With y down, a player straight below gives an angle of π/2 and a velocity
// of about (0, 60).
void enterCloseIn(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + closeInLength);
    facePlayer(context);
    const float toPlayer = angleToPlayer(context);
    RigidBody& body = context.get<RigidBody>();
    *body.velocityX = closeInSpeed * std::cos(toPlayer);
    *body.velocityY = closeInSpeed * std::sin(toPlayer);
    context.registry->put(context.entity, NoAirDrag{});
}

// The heading is fixed on entry and is pushed along until the 0.2 s timer ends; reassess then
// re-enters chase, which aims again.
void enterChase(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + aimInterval);
    irrblossOf(context).heading = angleToPlayer(context);
}

void enterHurt(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + hurtLength);
}

} // namespace

void Irrbloss::setUp(const StateMachineContext& context) {
    context.registry->add(context.entity, Irrbloss{});
    setDefaultState(context, initialState);
    context.registry->add(context.entity, Flying{});
    context.registry->add(context.entity, NoGravity{});
}

void Irrbloss::initialState(const StateMachineContext& context) {
    goToSleep(context, sleepState);
}

void Irrbloss::sleepState(const StateMachineContext& context) {
    wakeWhenSeen(context, spawnState);
}

void Irrbloss::spawnState(const StateMachineContext& context) {
    // Aggression is set before hurting, so when the hurt ends, reassess sends it to chase rather
    // than wander.
    if (onHit(context, hitReaction)) {
        irrblossOf(context).aggressive = true;
        toHurt(context);
    }
    // After a hit this is the hurt timer, which has just begun.
    if (StateMachine::timerDone(context)) {
        toWander(context);
    }
}

void Irrbloss::toWander(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {startWander, driftState, nullptr});
}

void Irrbloss::startWander(const StateMachineContext& context) {
    Irrbloss& irrbloss = irrblossOf(context);
    // The heading is fullTurn scaled by a unit float; the 3000 push is applied once here, not on
    // each step.
    irrbloss.heading = fullTurn * context.registry->context<RandomSource>().nextUnitFloat();
    applyForceAtAngle(context, wanderPush, irrbloss.heading);
    StateMachine::setTimer(context, context.time + wanderLength);
}

void Irrbloss::driftState(const StateMachineContext& context) {
    think(context);
}

void Irrbloss::think(const StateMachineContext& context) {
    if (hurtCheck(context)) {
        return;
    }
    Irrbloss& irrbloss = irrblossOf(context);
    if (!irrbloss.aggressive && distanceToPlayer(context) <= noticeDistance) {
        irrbloss.aggressive = true;
    }
    if (context.time >= irrbloss.lungeReadyAt && distanceToPlayer(context) <= closeInDistance) {
        StateMachine::transition(context, defaultMachine, {enterCloseIn, driftState, removeNoAirDragOnExit});
        return;
    }
    // Which timer this is depends on the entry: two seconds after a wander, 0.2 s after a chase
    // aim, or one second after a close-in.
    if (StateMachine::timerDone(context)) {
        reassess(context);
    }
}

void Irrbloss::reassess(const StateMachineContext& context) {
    if (irrblossOf(context).aggressive) {
        StateMachine::transition(context, defaultMachine, {enterChase, chaseState, nullptr});
    } else {
        toWander(context);
    }
}

void Irrbloss::chaseState(const StateMachineContext& context) {
    think(context);
    // Whatever the thinking did, this step still pushes along the heading.
    applyForceAtAngle(context, chasePush, irrblossOf(context).heading);
}

// Death is checked before hits, so a dying irrbloss goes to its final state and never enters hurt.
bool Irrbloss::hurtCheck(const StateMachineContext& context) {
    if (isDeadOrDying(context)) {
        StateMachine::transition(context, defaultMachine, {nullptr, noopState, nullptr});
        return true;
    }
    if (onHit(context, hitReaction)) {
        toHurt(context);
        return true;
    }
    return false;
}

void Irrbloss::toHurt(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterHurt, hurtState, nullptr});
}

// A new hit during hurt goes through hurtCheck to toHurt, which begins a fresh one-second timer;
// only an unbroken second reaches reassess.
void Irrbloss::hurtState(const StateMachineContext& context) {
    if (!hurtCheck(context) && StateMachine::timerDone(context)) {
        reassess(context);
    }
}

} // namespace zvz
