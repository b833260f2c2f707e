/*
 * Drives the mossing's states and its reaction to fire. It sleeps invincible, wakes when the
 * player is near and in sight, plays its wake-up, then patrols until it dies. A fireball calls
 * onFire, which sets burningUntil in the Mossing record and holds it in burningWaitState until
 * that time, after which it walks again. Both states call checkHitOrDeath, which parks a dying
 * mossing in noopState.
 */
#include "monsters/mossing.hpp"

#include "actor/death.hpp"
#include "assets/animation-playback.hpp"
#include "combat/burning.hpp"
#include "monsters/monster-operations.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz {
namespace {

constexpr std::string_view defaultMachine = "default";
constexpr double burningLength = 1.5;

void enterSleep(const StateMachineContext& context) {
    fallAsleep(context);
}

void enterWalk(const StateMachineContext& context) {
    playAnimation(*context.registry, context.entity, "Walk", true, true, context.time);
}

} // namespace

void Mossing::setUp(const StateMachineContext& context) {
    setDefaultState(context, initialState);
    context.registry->add(context.entity, Mossing{});
    context.registry->add(context.entity, FireSettings{.onFire = onFire, .stopsFireball = true});
}

void Mossing::initialState(const StateMachineContext& context) {
    // Leaving sleep removes the invincibility that enterSleep put on, so it can be hurt from the
    // spawn state on.
    StateMachine::transition(context, defaultMachine, {enterSleep, sleepState, removeInvincibleOnExit});
}

void Mossing::sleepState(const StateMachineContext& context) {
    if (!playerWakesMonster(context)) {
        return;
    }
    playWakeUp(context);
    StateMachine::transition(context, defaultMachine, {nullptr, spawnState, nullptr});
}

void Mossing::spawnState(const StateMachineContext& context) {
    if (onHit(context)) {
        toWalk(context);
    }
    if (StateMachine::timerDone(context)) {
        toWalk(context);
    }
}

// Death wins over a hit: onHit is not called for a dying mossing. The move to noopState happens
// here, so callers only need to return.
Mossing::Check Mossing::checkHitOrDeath(const StateMachineContext& context) {
    if (isDeadOrDying(context)) {
        StateMachine::transition(context, defaultMachine, {nullptr, noopState, nullptr});
        return Check::dying;
    }
    return onHit(context) ? Check::hit : Check::nothing;
}

void Mossing::toWalk(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterWalk, walkState, nullptr});
}

void Mossing::walkState(const StateMachineContext& context) {
    // A hit knocks it back but does not stop the walk.
    if (checkHitOrDeath(context) == Check::dying) {
        return;
    }
    patrol(context, context.get<Mossing>().speed, true);
}

void Mossing::burningWaitState(const StateMachineContext& context) {
    // No patrol while it burns: drag slows it down.
    if (checkHitOrDeath(context) == Check::dying) {
        return;
    }
    // The burn also ends on the exact time. Burning from 10 sets 11.5, and at 11.5 it walks again.
    if (context.get<Mossing>().burningUntil <= context.time) {
        toWalk(context);
    }
}

void Mossing::onFire(const StateMachineContext& context) {
    // A second fireball while it burns resets the end to now plus 1.5 rather than adding to it.
    context.get<Mossing>().burningUntil = context.time + burningLength;
    // The animation it shows goes on.
    StateMachine::transition(context, defaultMachine, {nullptr, burningWaitState, nullptr});
    burnWithDamage(context, burningLength);
}

} // namespace zvz
