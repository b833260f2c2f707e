/*
 * Keeps the toggle's level in ToggleDevice::state under a single device-machine state, update,
 * which enterOff and enterOn enter with only a different animation. update flips the stored state
 * on each activation and calls switchOn or switchOff. These signal the one target by its entity
 * id, play a sound and re-enter update showing the new level. init and restore choose the entry
 * from the stored state and send nothing.
 */
#include "devices/toggle.hpp"

#include "actor/device-signal.hpp"
#include "devices/device-outputs.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz::Toggle {
namespace {

void showOff(const StateMachineContext& context) {
    showAnimation(context, "Off", true);
}

void showOn(const StateMachineContext& context) {
    showAnimation(context, "On", true);
}

} // namespace

void init(const StateMachineContext& context) {
    if (context.get<ToggleDevice>().state == ToggleState::off) {
        enterOff(context);
    } else {
        enterOn(context);
    }
}

void enterOff(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {showOff, update, nullptr});
}

void enterOn(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {showOn, update, nullptr});
}

void update(const StateMachineContext& context) {
    if (!Activation::take(context)) {
        return;
    }
    ToggleDevice& toggle = context.get<ToggleDevice>();
    if (toggle.state == ToggleState::off) {
        toggle.state = ToggleState::on;
        switchOn(context);
    } else {
        toggle.state = ToggleState::off;
        switchOff(context);
    }
}

void switchOn(const StateMachineContext& context) {
    signalDeviceByUuid(context, context.get<ToggleDevice>().activates.entityId);
    playDeviceSound(context, "Toggle.wav");
    enterOn(context);
}

void switchOff(const StateMachineContext& context) {
    signalDeviceOffByUuid(context, context.get<ToggleDevice>().activates.entityId);
    playDeviceSound(context, "ToggleOff.wav");
    enterOff(context);
}

void restore(const StateMachineContext& context, ToggleState saved) {
    // The saved state is written first because init reads it to choose between enterOff and
    // enterOn.
    context.get<ToggleDevice>().state = saved;
    init(context);
}

} // namespace zvz::Toggle
