#include "monsters/ond-blomma.hpp"

#include "actor/death.hpp"
#include "assets/animation-playback.hpp"
#include "assets/sprite.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/markers.hpp"
#include "physics/rigid-body.hpp"
#include "state-machine/deferred-actions.hpp"
#include "state-machine/state-machine.hpp"
#include "state-machine/timed-functions.hpp"

#include <cmath>

namespace zvz {
namespace {

constexpr std::string_view defaultMachine = "default";
constexpr float attackDistance = 112.0f;
constexpr double attackInterval = 3.0;
constexpr double shotDelay = 2.1;
constexpr float shotSpeed = 100.0f;

// Hits sound and sparkle but neither push the flower nor stop its attack.
constexpr HitReactionOptions hitReaction{std::nullopt, true};

void enterIdle(const StateMachineContext& context) {
    playAnimation(*context.registry, context.entity, "Idle", true, true, context.time);
}

void enterAttack(const StateMachineContext& context) {
    context.get<OndBlomma>().nextAttackAt = context.time + attackInterval;
    facePlayer(context);
    playAnimation(*context.registry, context.entity, "Attack", true, false, context.time);
    waitForAnimation(context);
    TimedFunctions::add(context, OndBlomma::queueShot, shotDelay);
}

} // namespace

void OndBlomma::setUp(const StateMachineContext& context) {
    setDefaultState(context, initialState);
    context.registry->add(context.entity, OndBlomma{});
    context.registry->add(context.entity, NoGravity{});
}

void OndBlomma::initialState(const StateMachineContext& context) {
    goToSleep(context, sleepState);
}

void OndBlomma::sleepState(const StateMachineContext& context) {
    wakeWhenSeen(context, spawnState);
}

void OndBlomma::spawnState(const StateMachineContext& context) {
    // Killed while it wakes: it must keep dying, not turn idle when the
    // hit or the end of "Spawn" would send it there.
    if (isDeadOrDying(context)) {
        toDead(context);
        return;
    }
    if (onHit(context, hitReaction)) {
        toIdle(context);
    }
    if (StateMachine::timerDone(context)) {
        toIdle(context);
    }
}

void OndBlomma::toIdle(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {enterIdle, idleState, nullptr});
}

void OndBlomma::toDead(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine, {nullptr, noopState, nullptr});
}

void OndBlomma::idleState(const StateMachineContext& context) {
    if (isDeadOrDying(context)) {
        toDead(context);
        return;
    }
    onHit(context, hitReaction);
    // No sight needed: it attacks through walls too.
    if (context.time >= context.get<OndBlomma>().nextAttackAt &&
        distanceToPlayer(context) <= attackDistance) {
        StateMachine::transition(context, defaultMachine, {enterAttack, attackState, nullptr});
    }
}

void OndBlomma::attackState(const StateMachineContext& context) {
    idleState(context);
    // A dying flower stays in its final state; a new attack begun by the
    // idle logic has its own timer.
    if (isDeadOrDying(context)) {
        return;
    }
    if (StateMachine::timerDone(context)) {
        toIdle(context);
    }
}

void OndBlomma::queueShot(const StateMachineContext& context) {
    DeferredActions::push(context, fireShot);
}

void OndBlomma::fireShot(const StateMachineContext& context) {
    // Straight ahead the way it faces now: it turned only when the attack began.
    const float a = context.get<HorizontalDirection>().facingRight ? 0.0f : halfTurn;
    fireMonsterShot(context, nullptr, {std::cos(a), std::sin(a) - 5.0f},
                    {shotSpeed * std::cos(a), shotSpeed * std::sin(a)});
}

} // namespace zvz
