/*
 * Runs a delay device in its default machine. update queues each arriving signal with a due time.
 * Once the oldest one is due, update re-enters the on or off state, whose entry action sets the
 * look and signals every target. settle restores a saved level without sending anything, and
 * firstStepSettled skips one step before update takes over.
 */
#include "devices/delay-device.hpp"

#include "devices/device-outputs.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz {
namespace {

void repeatOn(const StateMachineContext& context) {
    context.get<DelayDevice>().isOn = true;
    showAnimation(context, "on", true);
    signalTargetsOn(context, context.get<DelayDevice>().activates);
}

void repeatOff(const StateMachineContext& context) {
    context.get<DelayDevice>().isOn = false;
    showAnimation(context, "off", false);
    signalTargetsOff(context, context.get<DelayDevice>().activates);
}

} // namespace

void DelayDevice::init(const StateMachineContext& context) {
    showAnimation(context, "off", false);
    StateMachine::transition(context, deviceMachine, {nullptr, update, nullptr});
}

void DelayDevice::settle(const StateMachineContext& context, bool on) {
    // The saved level is held on the device's own input, and isOn and the look follow it; nothing
    // is queued or sent.
    holdLevel(context.get<DeviceComponent>(), on ? SignalKind::on : SignalKind::off);
    context.get<DelayDevice>().isOn = on;
    showAnimation(context, on ? "on" : "off", on);
    StateMachine::transition(context, deviceMachine, {nullptr, firstStepSettled, nullptr});
}

// As a settled relay's: nothing written before the scene's first step is a signal.
void DelayDevice::firstStepSettled(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {nullptr, update, nullptr});
}

void DelayDevice::enqueue(const StateMachineContext& context, const Signal& signal) {
    DelayDevice& device = context.get<DelayDevice>();
    // The due time is the arrival time plus the delay: a signal read at 4.0 with a delay of 1.5
    // comes out at 5.5.
    device.queue.push_back({context.time + static_cast<double>(device.delay), signal});
}

void DelayDevice::update(const StateMachineContext& context) {
    if (const std::optional<Signal> signal = peekOwnSignal(context)) {
        enqueue(context, *signal);
    }
    std::deque<DelayedSignal>& queue = context.get<DelayDevice>().queue;
    // A due time that is not a number never compares as reached.
    if (queue.empty() || !(context.time >= queue.front().due)) {
        return;
    }
    // Only the oldest entry is taken, so two entries due at the same time come out on successive
    // steps.
    const SignalKind kind = queue.front().signal.kind;
    queue.pop_front();
    switch (kind) {
    case SignalKind::on:
        switchOn(context);
        return;
    case SignalKind::press:
        switchOn(context);
        sendSignal(context.get<DeviceComponent>(), context, SignalKind::off);
        return;
    case SignalKind::off:
        StateMachine::transition(context, deviceMachine, {repeatOff, update, nullptr});
        return;
    }
    // Reached only by a kind outside the three handled above.
    panicCorruptSignalKind();
}

void DelayDevice::switchOn(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {repeatOn, update, nullptr});
}

} // namespace zvz
