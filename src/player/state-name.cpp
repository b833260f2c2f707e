/*
 * Builds the debug label of the player's state machines by matching each machine's current update
 * function against a fixed table of known states, giving for example "idle - charging". A function
 * missing from its table is written as its code address, so an unlabelled state still shows up.
 */
#include "player/interaction.hpp"
#include "player/player-states.hpp"
#include "state-machine/state-machine.hpp"

#include <array>
#include <fmt/format.h>
#include <string_view>
#include <utility>

namespace zvz::Player {
namespace {

struct Label {
    StateFunction state;
    std::string_view text;
};

constexpr std::array defaultLabels{
    Label{initialState, "initial"},
    Label{idleState, "idle"},
    Label{walkState, "walk"},
    Label{duckState, "duck"},
    Label{climbState, "climb"},
    Label{attackState, "attack"},
    Label{attackComboState, "attack_combo"},
    Label{attackChargeState, "attack_charge"},
    Label{focusState, "focus"},
    Label{castFireball, "cast_fireball"},
    Label{hurtState, "hurt"},
    Label{controlState, "control"},
    Label{deadState, "dead"},
    Label{noopState, "destroyed"},
};

constexpr std::array chargeLabels{
    Label{Charge::initialState, "initial"},
    Label{Charge::chargingState, "charging"},
    Label{Charge::fullState, "charge_full"},
    Label{Charge::consumableState, "charge_consumable"},
};

// A state without a label is named by its code address.
template <size_t N>
void writeLabel(const std::array<Label, N>& labels, StateFunction state, std::string& out) {
    // A linear search in which the first match wins; each table holds each function once.
    for (const Label& label : labels) {
        if (label.state == state) {
            out += label.text;
            return;
        }
    }
    fmt::format_to(std::back_inserter(out), "state@0x{:x}", reinterpret_cast<uintptr_t>(state));
}

} // namespace

void stateName(const StateMachineContext& context, std::string& out) {
    const StateMachineInternal* movement = StateMachine::get(context, "default");
    const StateMachineInternal* charge = StateMachine::get(context, "charge");
    // With either machine missing nothing is written; otherwise the label is appended to `out`,
    // which is not cleared first.
    if (!movement || !charge) {
        return;
    }
    const StateFunction chargeState = charge->update;
    writeLabel(defaultLabels, movement->update, out);
    out += " - ";
    writeLabel(chargeLabels, chargeState, out);
}

} // namespace zvz::Player
