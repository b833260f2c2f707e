/*
 * Runs the fog on the "default" machine: hidden until an activation is taken, then revealing for
 * fogRevealDuration, then destroyed for good. Entering the revealing state sets both the machine's
 * timer and revealEnd, which alphaAt reads to fade the fog. It also marks the state destroyed, so
 * a save from then on keeps it. The exit clearReveal resets the fade fields, and init sends a
 * saved destroyed fog straight to the destroyed state.
 */
#include "devices/fog-of-war.hpp"

#include "actor/death.hpp"
#include "actor/device-signal.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz {
namespace {

void enterRevealing(const StateMachineContext& context) {
    FogOfWar& fog = context.get<FogOfWar>();
    // Example: at time 10.0, revealEnd becomes 11.0, and alphaAt(10.25) gives 0.75.
    fog.revealEnd = context.time + fogRevealDuration;
    fog.isRevealing = true;
    fog.state = FogOfWarState::destroyed;
    StateMachine::setTimer(context, context.time + fogRevealDuration);
}

// The fog stays in the world, dying: the device death settings never let it
// be destroyed, and it is never drawn again.
void enterDestroyedState(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    context.get<FogOfWar>().state = FogOfWarState::destroyed;
    if (!registry.has<DeathComponent>(context.entity)) {
        // The DeathComponent is added only when absent, so entering again does not replace an
        // existing one.
        registry.add(context.entity, DeathComponent{.until = 0.0, .hasTimer = true});
    }
}

} // namespace

void FogOfWar::start(const StateMachineContext& context) {
    context.registry->add(context.entity, FogOfWar{});
    setDefaultState(context, init);
}

void FogOfWar::init(const StateMachineContext& context) {
    if (context.get<FogOfWar>().state == FogOfWarState::destroyed) {
        enterDestroyed(context);
        return;
    }
    // A fog that is not destroyed starts hidden, with no entry or exit.
    StateMachine::transition(context, "default", {nullptr, hiddenState, nullptr});
}

void FogOfWar::hiddenState(const StateMachineContext& context) {
    if (Activation::take(context)) {
        // clearReveal is the exit, so the fade fields reset when the timer ends.
        StateMachine::transition(context, "default", {enterRevealing, revealingState, clearReveal});
    }
}

void FogOfWar::revealingState(const StateMachineContext& context) {
    if (StateMachine::timerDone(context)) {
        enterDestroyed(context);
    }
}

void FogOfWar::enterDestroyed(const StateMachineContext& context) {
    StateMachine::transition(context, "default", {enterDestroyedState, noopState, nullptr});
}

void FogOfWar::clearReveal(const StateMachineContext& context) {
    FogOfWar& fog = context.get<FogOfWar>();
    // With isRevealing false and the state destroyed, isDrawn returns false from here on.
    fog.revealEnd = 0.0;
    fog.isRevealing = false;
}

} // namespace zvz
