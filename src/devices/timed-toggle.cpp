/*
 * Runs the timed toggle on the device machine. init and enterWaiting put it in waitingState. An
 * activation enters onState through turnOn, which sets the StateTimer and signals the targets on.
 * onState goes back to waiting through turnOff on a second activation or when the timer is done.
 * resumeWindow enters onState directly with a given deadline, showing "on" without a signal or a
 * sound.
 */
#include "devices/timed-toggle.hpp"

#include "actor/device-signal.hpp"
#include "devices/device-outputs.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz::TimedToggle {
namespace {

void turnOn(const StateMachineContext& context) {
    const TimedToggleDevice& device = context.get<TimedToggleDevice>();
    showAnimation(context, "on", true);
    // The deadline is absolute on the context's clock: at time 10.0 with a time of 2.5 seconds,
    // the timer is set to 12.5.
    StateMachine::setTimer(context, context.time + static_cast<double>(device.time));
    signalTargetsOn(context, device.activates);
    playDeviceSound(context, "Toggle.wav");
}

void turnOff(const StateMachineContext& context) {
    showAnimation(context, "off", false);
    signalTargetsOff(context, context.get<TimedToggleDevice>().activates);
    playDeviceSound(context, "ToggleOff.wav");
}

} // namespace

void init(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {nullptr, waitingState, nullptr});
}

void waitingState(const StateMachineContext& context) {
    if (Activation::take(context)) {
        StateMachine::transition(context, deviceMachine, {turnOn, onState, nullptr});
    }
}

void resumeWindow(const StateMachineContext& context, double until) {
    StateMachine::transition(
        context, deviceMachine,
        {[](const StateMachineContext& entered) { showAnimation(entered, "on", true); }, onState, nullptr});
    // The deadline is the caller's, not now plus `time`, so a resumed window ends when the saved
    // one would have.
    StateMachine::setTimer(context, until);
}

void enterWaiting(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {nullptr, waitingState, nullptr});
}

void onState(const StateMachineContext& context) {
    // A second activation ends the period at once; the timer it leaves
    // behind is ignored until the next activation sets it anew.
    if (Activation::take(context) || StateMachine::timerDone(context)) {
        StateMachine::transition(context, deviceMachine, {turnOff, waitingState, nullptr});
    }
}

} // namespace zvz::TimedToggle
