/*
 * Runs the yellow flying test monster as a "default" state machine whose states are called once
 * per step. Wander pushes along a random angle for two seconds, then hover pushes nothing for two
 * seconds, and the two alternate until the player comes within 100 pixels, when chase begins. Each
 * of these three states first checks for death or a hit. The angle in the TestFlyingMonster1
 * record carries the aim from the enter functions to the states.
 */
#include "monsters/test-flying-monster.hpp"

#include "entity-world/random-source.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/markers.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz {
namespace {

constexpr std::string_view defaultMachine = "default";
constexpr float noticeDistance = 100.0f;
constexpr double spellLength = 2.0;
constexpr double aimInterval = 1.0;
constexpr float wanderPush = 50.0f;
constexpr float chasePush = 100.0f;

// A hit knocks it back; its state goes on.
constexpr HitReactionOptions hitReaction{100.0f, false};

// True when the shared death-or-hit check returns stop; each state then returns before any push or
// transition.
bool dead(const StateMachineContext& context) {
    return checkDeadOrHit(context, hitReaction) == MonsterCheck::stop;
}

void enterHover(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + spellLength);
}

// Aims once per entry; chaseState re-enters this state whenever its one-second timer runs out, and
// that re-entry is what refreshes the angle.
void enterChase(const StateMachineContext& context) {
    context.get<TestFlyingMonster1>().angle = angleToPlayer(context);
    StateMachine::setTimer(context, context.time + aimInterval);
}

} // namespace

void TestFlyingMonster1::setUp(const StateMachineContext& context) {
    setDefaultState(context, initialState);
    Registry& registry = *context.registry;
    registry.add(context.entity, TestFlyingMonster1{});
    registry.add(context.entity, Flying{});
    registry.add(context.entity, NoGravity{});
    setPlaceholderColor(context, colour);
}

void TestFlyingMonster1::initialState(const StateMachineContext& context) {
    toWander(context);
}

void TestFlyingMonster1::toWander(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterWander, wanderState, nullptr});
}

void TestFlyingMonster1::enterWander(const StateMachineContext& context) {
    // fullTurn scaled by a random unit float gives a direction anywhere around the circle.
    context.get<TestFlyingMonster1>().angle = fullTurn * context.registry->context<RandomSource>().nextUnitFloat();
    StateMachine::setTimer(context, context.time + spellLength);
}

void TestFlyingMonster1::wanderState(const StateMachineContext& context) {
    if (dead(context)) {
        return;
    }
    // Noticing the player comes before the timer, so a close player starts the chase even on the
    // step where the wander would end.
    if (distanceToPlayer(context) <= noticeDistance) {
        toChase(context);
        return;
    }
    if (StateMachine::timerDone(context)) {
        StateMachine::transition(context, defaultMachine, {enterHover, hoverState, nullptr});
        return;
    }
    applyForceAtAngle(context, wanderPush, context.get<TestFlyingMonster1>().angle);
}

void TestFlyingMonster1::hoverState(const StateMachineContext& context) {
    if (dead(context)) {
        return;
    }
    // No push: the drag brings it to rest.
    if (distanceToPlayer(context) <= noticeDistance) {
        toChase(context);
    } else if (StateMachine::timerDone(context)) {
        toWander(context);
    }
}

void TestFlyingMonster1::toChase(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterChase, chaseState, nullptr});
}

void TestFlyingMonster1::chaseState(const StateMachineContext& context) {
    if (dead(context)) {
        return;
    }
    // For good, whatever the distance: re-aimed once a second.
    if (StateMachine::timerDone(context)) {
        toChase(context);
    }
    // Pushes along the stored angle every step, so between re-aims it does not follow a moving
    // player.
    applyForceAtAngle(context, chasePush, context.get<TestFlyingMonster1>().angle);
}

} // namespace zvz
