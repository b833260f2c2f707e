#include "devices/signal-device.hpp"

#include "actor/device-signal.hpp"
#include "devices/device-outputs.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz {
namespace {

void showLit(const StateMachineContext& context) {
    showAnimation(context, "On", true);
}

void showUnlit(const StateMachineContext& context) {
    showAnimation(context, "Off", false);
}

void lightOn(const StateMachineContext& context) {
    showLit(context);
    signalTargetsOn(context, context.get<SignalDevice>().activates);
}

void lightOff(const StateMachineContext& context) {
    showUnlit(context);
    signalTargetsOff(context, context.get<SignalDevice>().activates);
}

} // namespace

void SignalDevice::init(const StateMachineContext& context) {
    if (context.get<SignalDevice>().isOff) {
        switchOff(context);
    } else {
        switchOn(context);
    }
}

void SignalDevice::settle(const StateMachineContext& context, bool on) {
    context.get<SignalDevice>().isOff = !on;
    holdLevel(context.get<DeviceComponent>(), on ? SignalKind::on : SignalKind::off);
    StateMachine::transition(context, deviceMachine, {on ? showLit : showUnlit, firstStepSettled, nullptr});
}

// Nothing sent to the relay before the scene's first step was sent in play:
// a level written by the restore, or a device's made-up stamp that a new
// game's first step would read as an edge, is no signal.
void SignalDevice::firstStepSettled(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {nullptr, update, nullptr});
}

void SignalDevice::switchOn(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {lightOn, update, nullptr});
}

void SignalDevice::switchOff(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {lightOff, update, nullptr});
}

void SignalDevice::update(const StateMachineContext& context) {
    const std::optional<Signal> signal = peekOwnSignal(context);
    if (!signal) {
        return;
    }
    switch (signal->kind) {
    case SignalKind::on:
        context.get<SignalDevice>().isOff = false;
        switchOn(context);
        return;
    case SignalKind::press:
        context.get<SignalDevice>().isOff = false;
        switchOn(context);
        // The press is consumed: off reaches the device in the next step and
        // ends the pulse, unless another signal overwrites it first.
        sendSignal(context.get<DeviceComponent>(), context, SignalKind::off);
        return;
    case SignalKind::off:
        context.get<SignalDevice>().isOff = true;
        switchOff(context);
        return;
    }
    panicCorruptSignalKind();
}

} // namespace zvz
