/*
 * Runs a button on the device machine: released until an activation is taken, then pressed for
 * pressedTime, signalling its target on press and signalling it off through releaseTarget.
 */
#include "devices/button.hpp"

#include "actor/device-signal.hpp"
#include "devices/device-outputs.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz {
namespace {

void showReleased(const StateMachineContext& context) {
    showAnimation(context, "off", false);
}

void press(const StateMachineContext& context) {
    showAnimation(context, "on", false);
    signalDeviceByUuid(context, context.get<Button>().activates.entityId);
    // The timer is absolute: a button pressed at time 5 ends its press at 5 plus pressedTime.
    StateMachine::setTimer(context, context.time + Button::pressedTime);
}

} // namespace

void Button::init(const StateMachineContext& context) {
    enterReleased(context);
}

void Button::enterReleased(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {showReleased, releasedState, nullptr});
}

void Button::releasedState(const StateMachineContext& context) {
    if (Activation::take(context)) {
        StateMachine::transition(context, deviceMachine, {press, pressedState, releaseTarget});
    }
}

void Button::pressedState(const StateMachineContext& context) {
    if (StateMachine::timerDone(context)) {
        enterReleased(context);
    }
}

// Re-enters pressed with the "on" look but without signalling the target again, and sets the timer
// to the given absolute time rather than pressedTime from now.
void Button::resumePressed(const StateMachineContext& context, double until) {
    StateMachine::transition(context, deviceMachine,
                             {[](const StateMachineContext& entered) { showAnimation(entered, "on", false); },
                              pressedState, releaseTarget});
    StateMachine::setTimer(context, until);
}

void Button::releaseTarget(const StateMachineContext& context) {
    signalDeviceOffByUuid(context, context.get<Button>().activates.entityId);
}

} // namespace zvz
