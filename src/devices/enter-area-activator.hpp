// The enter-area activator: an invisible trigger rectangle. The first time the
// player's body overlaps it, it sends on to every target and stays activated
// for good. It has no body and draws only its rectangle on the debug overlay:
// yellow while waiting, green in the step after it fires, red afterwards.
// Saved once activated; a restored one does not fire again, and the relays
// and lamps it drives take the on level it once sent quietly at scene entry.
#pragma once

#include "assets/property-record.hpp"
#include "devices/device-states.hpp"
#include "physics/bounds.hpp"
#include "state-machine/state-machine-context.hpp"

#include <raylib.h>
#include <string>
#include <string_view>
#include <vector>

namespace zvz {

struct EnterAreaActivator {
    static constexpr std::string_view typeName = "devices.enter-area-activator.EnterAreaActivator";

    std::vector<EntityReference> activates; // in scene-file order
    // The group names that trigger it; only "player" is recognised.
    std::vector<std::string> activator;
    Bounds area; // world pixels
    EnterAreaActivatorState state = EnterAreaActivatorState::idle;

    bool isKeptInSave() const { return isKeptInSave(state); }
    bool isKeptInSave(EnterAreaActivatorState kept) const {
        return kept == EnterAreaActivatorState::activated;
    }

    // Also its restore, after the saved state is set.
    static void init(const StateMachineContext& context);
    static void watchState(const StateMachineContext& context);
    // The update of the step after firing.
    static void activate(const StateMachineContext& context);
    static void enterActivated(const StateMachineContext& context);
    static void drawDebugArea(const StateMachineContext& context, Color color);
};

} // namespace zvz
