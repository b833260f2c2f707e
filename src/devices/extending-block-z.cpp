/*
 * Drives the extending block through four states on the device machine: retracted, extended,
 * extending and retracting. Each update reads the wanted state again from its DeviceComponent
 * level through stateAtLevel. Every entry goes through placeBlock, which sets solidity and draw
 * layer and rewrites `state` from the level, so the saved state follows the level rather than the
 * motion. The two movements wait for their animation and end through the machine's timer. init,
 * restore, standAtLevel, resumeMovement and standApart rebuild a state after scene entry or a load
 * by holding a level with holdLevel and then entering by that level.
 */
#include "devices/extending-block-z.hpp"

#include "actor/device-signal.hpp"
#include "assets/animation-playback.hpp"
#include "assets/draw-layer.hpp"
#include "devices/device-outputs.hpp"
#include "physics/physics-world.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz {
namespace {

bool offBit(const StateMachineContext& context) {
    // Only an off kind reads as off, so a press and an on level both read as on.
    return context.get<DeviceComponent>().kind == SignalKind::off;
}

bool wantsExtended(const StateMachineContext& context) {
    // Example: with initialState true and the level off, stateAtLevel(false) gives false != true,
    // so extended is wanted.
    return context.get<ExtendingBlockZ>().stateAtLevel(!offBit(context)) == ExtendingBlockZState::extended;
}

// What every state entry does first: depth and solidity, then the state the
// level gives.
void placeBlock(const StateMachineContext& context, bool retracted) {
    ExtendingBlockZ& block = context.get<ExtendingBlockZ>();
    // Solid unless retracted; both movements pass false, so the block collides while it moves.
    setSolidDevice(context, !retracted);
    // Example: a base layer of 5 draws the retracted block on 3; a base of 1 draws it on 0.
    context.get<DrawLayerComponent>().layer = retracted ? block.retractedLayer() : block.baseLayer;
    block.state = block.stateAtLevel(!offBit(context));
}

void becomeRetracted(const StateMachineContext& context) {
    placeBlock(context, true);
    // showRetracted writes the same retracted layer again and then shows the retracted look.
    ExtendingBlockZ::showRetracted(context);
}

void becomeExtended(const StateMachineContext& context) {
    placeBlock(context, false);
    showAnimation(context, "extended", false);
}

void startExtending(const StateMachineContext& context) {
    placeBlock(context, false);
    showAnimation(context, "extending", false);
    // waitForAnimation, together with the timerDone checks in the movement states, ends the
    // movement when the animation does.
    waitForAnimation(context);
}

void startRetracting(const StateMachineContext& context) {
    placeBlock(context, false);
    showAnimation(context, "retracting", false);
    waitForAnimation(context);
}

} // namespace

// A signal sent earlier in this step (an initially-on signal before the
// block in the scene file) is for the next step: the block starts from the
// level it was made with, off, and moves in the next step, as it does when
// it runs first.
void ExtendingBlockZ::init(const StateMachineContext& context) {
    ExtendingBlockZ& block = context.get<ExtendingBlockZ>();
    // With no pending signal, the level as it stands now decides the starting state.
    if (!hasPendingSignal(context.get<DeviceComponent>(), *context.registry)) {
        enterByLevel(context);
        return;
    }
    // With a pending signal, the level it was made with decides instead. initialState true means
    // extended at an off level.
    if (block.initialState) {
        enterExtended(context);
        // The state is written after the transition, so the record names the starting state
        // whatever the entry read from the level.
        block.state = ExtendingBlockZState::extended;
    } else {
        enterRetracted(context);
        block.state = ExtendingBlockZState::retracted;
    }
}

void ExtendingBlockZ::enterByLevel(const StateMachineContext& context) {
    if (wantsExtended(context)) {
        enterExtended(context);
    } else {
        enterRetracted(context);
    }
}

void ExtendingBlockZ::restore(const StateMachineContext& context, ExtendingBlockZState saved,
                              bool pulseEnded) {
    // Example: with initialState false, a saved extended state gives stateAtLevel(true) ==
    // extended, so the block stands at an on level. If pulseEnded is set, it stands at off and so
    // retracted.
    standAtLevel(context, !pulseEnded && saved == context.get<ExtendingBlockZ>().stateAtLevel(true));
}

void ExtendingBlockZ::standAtLevel(const StateMachineContext& context, bool on) {
    // holdLevel sets the level without an edge, then the state is entered straight from that
    // level.
    holdLevel(context.get<DeviceComponent>(), on ? SignalKind::on : SignalKind::off);
    enterByLevel(context);
}

void ExtendingBlockZ::resumeMovement(const StateMachineContext& context, bool on, double until) {
    holdLevel(context.get<DeviceComponent>(), on ? SignalKind::on : SignalKind::off);
    if (wantsExtended(context)) {
        enterExtending(context);
    } else {
        enterRetracting(context);
    }
    // The timer is set after the transition, so the movement ends at the saved `until`.
    StateMachine::setTimer(context, until);
}

void ExtendingBlockZ::standApart(const StateMachineContext& context, ExtendingBlockZState standing, bool on) {
    // Example: initialState false, standing extended, on false. The block first stands extended at
    // an on level, then the level is set to off and `state` to retracted. Its next extendedState
    // update then sees that retracted is wanted and starts retracting.
    standAtLevel(context, standing == context.get<ExtendingBlockZ>().stateAtLevel(true));
    holdLevel(context.get<DeviceComponent>(), on ? SignalKind::on : SignalKind::off);
    ExtendingBlockZ& block = context.get<ExtendingBlockZ>();
    block.state = block.stateAtLevel(on);
}

void ExtendingBlockZ::showRetracted(const StateMachineContext& context) {
    // Only the layer and the animation change; the body keeps whatever solidity it had.
    context.get<DrawLayerComponent>().layer = context.get<ExtendingBlockZ>().retractedLayer();
    showAnimation(context, "retracted", false);
}

void ExtendingBlockZ::enterRetracted(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {becomeRetracted, retractedState, nullptr});
}

void ExtendingBlockZ::enterExtended(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {becomeExtended, extendedState, nullptr});
}

void ExtendingBlockZ::enterExtending(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {startExtending, extendingState, nullptr});
}

void ExtendingBlockZ::enterRetracting(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {startRetracting, retractingState, nullptr});
}

void ExtendingBlockZ::retractedState(const StateMachineContext& context) {
    // A block at rest moves only when the level asks for the other end.
    if (wantsExtended(context)) {
        enterExtending(context);
    }
}

void ExtendingBlockZ::extendedState(const StateMachineContext& context) {
    if (!wantsExtended(context)) {
        enterRetracting(context);
    }
}

// The end of the movement wins over a change of wish in the same step.
void ExtendingBlockZ::extendingState(const StateMachineContext& context) {
    if (StateMachine::timerDone(context)) {
        enterExtended(context);
    } else if (!wantsExtended(context)) {
        enterRetracting(context);
    }
}

void ExtendingBlockZ::retractingState(const StateMachineContext& context) {
    // As in extendingState, a finished movement wins over a change of level in the same step.
    if (StateMachine::timerDone(context)) {
        enterRetracted(context);
    } else if (wantsExtended(context)) {
        enterExtending(context);
    }
}

} // namespace zvz
