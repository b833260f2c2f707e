#include "devices/signal-device.hpp"

#include "actor/device-signal.hpp"
#include "devices/device-outputs.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz {
namespace {

void lightOn(const StateMachineContext& context) {
    showAnimation(context, "On", true);
    signalTargetsOn(context, context.get<SignalDevice>().activates);
}

void lightOff(const StateMachineContext& context) {
    showAnimation(context, "Off", false);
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
