// A door blocks the way while closed and lets everything through while open.
// It follows the level of its signal input: an on level opens it, an off
// level closes it, a press does nothing to it. While closed or closing it is
// in the collision group "devices", which collides with the player, monsters,
// bosses and items; while open or opening it is in no group. Saved while its
// state differs from its initial one.
#pragma once

#include "actor/device-signal.hpp"
#include "devices/device-states.hpp"
#include "state-machine/state-machine-context.hpp"

#include <string_view>

namespace zvz {

struct DoorDevice {
    static constexpr std::string_view typeName = "devices.door.DoorDevice";

    bool initialState = false; // true: open at the start
    // Open from the start of opening, closed from the start of closing.
    DoorState state = DoorState::closed;
    bool isVertical = false;

    // The state its scene properties give.
    DoorState initial() const { return initialState ? DoorState::open : DoorState::closed; }
    // Whether a save keeps its state.
    bool isKeptInSave() const { return isKeptInSave(state); }
    bool isKeptInSave(DoorState kept) const { return kept != initial(); }
};

namespace Door {

// Sets the door's own level to agree with its state, so that a door that
// starts or is restored open does not close at once, and shows it idle.
void init(const StateMachineContext& context);
// A saved state shown at once: idle, without a movement or a sound.
void restore(const StateMachineContext& context, DoorState saved);

void idleClosedState(const StateMachineContext& context);
void idleOpenState(const StateMachineContext& context);
void openingState(const StateMachineContext& context);
void closingState(const StateMachineContext& context);
void enterIdleClosed(const StateMachineContext& context);
void enterIdleOpen(const StateMachineContext& context);
void enterOpening(const StateMachineContext& context);
void enterClosing(const StateMachineContext& context);

// Joins (solid) or leaves the group "devices".
void setSolid(const StateMachineContext& context, bool solid);
void setOwnSignal(const StateMachineContext& context, SignalKind kind);

} // namespace Door
} // namespace zvz
