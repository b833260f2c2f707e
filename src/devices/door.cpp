#include "devices/door.hpp"

#include "assets/animation-playback.hpp"
#include "devices/device-outputs.hpp"
#include "physics/physics-world.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz::Door {
namespace {

constexpr std::string_view movingSound = "OpenDoor.wav";

SignalKind level(const StateMachineContext& context) {
    return context.get<DeviceComponent>().kind;
}

// The steps of each transition run in the order animation, timer, solidity,
// state, sound.
void becomeIdleClosed(const StateMachineContext& context) {
    showAnimation(context, "idle-closed", false);
    setSolid(context, true);
    context.get<DoorDevice>().state = DoorState::closed;
}

void becomeIdleOpen(const StateMachineContext& context) {
    showAnimation(context, "idle-open", false);
    setSolid(context, false);
    context.get<DoorDevice>().state = DoorState::open;
}

void startOpening(const StateMachineContext& context) {
    showAnimation(context, "open", false);
    waitForAnimation(context);
    setSolid(context, false);
    context.get<DoorDevice>().state = DoorState::open;
    playDeviceSound(context, movingSound);
}

void startClosing(const StateMachineContext& context) {
    showAnimation(context, "close", false);
    waitForAnimation(context);
    setSolid(context, true);
    context.get<DoorDevice>().state = DoorState::closed;
    playDeviceSound(context, movingSound);
}

} // namespace

// The door announces its resting level to itself, unless a device that ran
// earlier in this step (an initially-on signal before it in the scene file)
// has already sent it one: that signal is for the next step, as it would be
// had the door run first, and must not be overwritten.
void init(const StateMachineContext& context) {
    const bool closed = context.get<DoorDevice>().state == DoorState::closed;
    if (!hasPendingSignal(context.get<DeviceComponent>(), *context.registry)) {
        setOwnSignal(context, closed ? SignalKind::off : SignalKind::on);
    }
    if (closed) {
        enterIdleClosed(context);
    } else {
        enterIdleOpen(context);
    }
}

void restore(const StateMachineContext& context, DoorState saved) {
    context.get<DoorDevice>().state = saved;
    init(context);
}

void setSolid(const StateMachineContext& context, bool solid) {
    setSolidDevice(context, solid);
}

void setOwnSignal(const StateMachineContext& context, SignalKind kind) {
    sendSignal(context.get<DeviceComponent>(), context, kind);
}

void enterIdleClosed(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {becomeIdleClosed, idleClosedState, nullptr});
}

void enterIdleOpen(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {becomeIdleOpen, idleOpenState, nullptr});
}

void enterOpening(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {startOpening, openingState, nullptr});
}

void enterClosing(const StateMachineContext& context) {
    StateMachine::transition(context, deviceMachine, {startClosing, closingState, nullptr});
}

void idleClosedState(const StateMachineContext& context) {
    if (level(context) == SignalKind::on) {
        enterOpening(context);
    }
}

void idleOpenState(const StateMachineContext& context) {
    if (level(context) == SignalKind::off) {
        enterClosing(context);
    }
}

// A reversal starts the other movement at once. Its timer, just set, is
// tested in the same step: it is done only when the new animation is empty,
// and then the door comes to rest in the direction it is now moving, never
// in the one it has just turned away from.
void openingState(const StateMachineContext& context) {
    if (level(context) == SignalKind::off) {
        enterClosing(context);
        if (StateMachine::timerDone(context)) {
            enterIdleClosed(context);
        }
        return;
    }
    if (StateMachine::timerDone(context)) {
        enterIdleOpen(context);
    }
}

void closingState(const StateMachineContext& context) {
    if (level(context) == SignalKind::on) {
        enterOpening(context);
        if (StateMachine::timerDone(context)) {
            enterIdleOpen(context);
        }
        return;
    }
    if (StateMachine::timerDone(context)) {
        enterIdleClosed(context);
    }
}

} // namespace zvz::Door
