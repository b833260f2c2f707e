/*
 * Runs the player's charge as a small machine in the "charge" slot, driven only by ChargeState
 * flags that the attack states set. It waits for a hold, charges for 0.3 seconds, stays full until
 * the hold ends, then offers a ready charge until something clears `ready`.
 */
#include "player/player-component.hpp"
#include "player/player-states.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz::Charge {
namespace {

// How long attack must be held for a full charge.
constexpr double chargeTime = 0.3;

// Charge states have only an update, so no enter or exit step runs on a move.
void go(const StateMachineContext& context, StateFunction update) {
    StateMachine::transition(context, "charge", {nullptr, update, nullptr});
}

} // namespace

void initialState(const StateMachineContext& context) {
    ChargeState& charge = context.get<ChargeState>();
    if (charge.hold) {
        // A hold first seen at time 2.0 makes the charge full at 2.3 or later.
        charge.chargeEnd = context.time + chargeTime;
        go(context, chargingState);
    }
}

void chargingState(const StateMachineContext& context) {
    const ChargeState& charge = context.get<ChargeState>();
    if (!charge.hold) {
        reset(context);
    } else if (context.time >= charge.chargeEnd) {
        go(context, fullState);
    }
}

void fullState(const StateMachineContext& context) {
    ChargeState& charge = context.get<ChargeState>();
    if (charge.released) {
        // A release spends the full charge without a swing.
        reset(context);
    } else if (!charge.hold) {
        // Let go in a ground state: the next step swings it.
        charge.ready = true;
        go(context, consumableState);
    }
}

void consumableState(const StateMachineContext& context) {
    if (!context.get<ChargeState>().ready) {
        reset(context);
    }
}

void reset(const StateMachineContext& context) {
    ChargeState& charge = context.get<ChargeState>();
    // Clearing both flags here stops a stale release or ready from ending the next charge early.
    charge.ready = false;
    charge.released = false;
    go(context, initialState);
}

} // namespace zvz::Charge
