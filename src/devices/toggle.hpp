// The toggle: a two-state switch. Each activation flips it and sends the new
// level to its one target, with a sound. Its first step sends nothing, so its
// target starts in whatever state its own properties give; a restored toggle
// sends nothing either, and the relays and lamps it drives take its saved
// level quietly at scene entry. Saved while it differs from its initial state.
#pragma once

#include "assets/property-record.hpp"
#include "devices/device-states.hpp"
#include "state-machine/state-machine-context.hpp"

#include <string_view>

namespace zvz {

struct ToggleDevice {
    static constexpr std::string_view typeName = "devices.toggle.ToggleDevice";

    EntityReference activates;
    bool initialState = false; // true: on at the start
    ToggleState state = ToggleState::off;

    // The state its scene properties give.
    ToggleState initial() const { return initialState ? ToggleState::on : ToggleState::off; }
    // Whether a save keeps its state.
    bool isKeptInSave() const { return isKeptInSave(state); }
    bool isKeptInSave(ToggleState kept) const { return kept != initial(); }
};

namespace Toggle {

void init(const StateMachineContext& context);
void update(const StateMachineContext& context);
// Show "Off" / "On" and wait for activations; nothing is sent.
void enterOff(const StateMachineContext& context);
void enterOn(const StateMachineContext& context);
// Send the new level to the target, play the switch's sound, enter the state.
void switchOn(const StateMachineContext& context);
void switchOff(const StateMachineContext& context);
// A saved state, shown at scene entry without a sound or a signal.
void restore(const StateMachineContext& context, ToggleState saved);

} // namespace Toggle
} // namespace zvz
