// The timed toggle switches its targets on for a fixed time: an activation
// turns it on and sends on to every target; when its time has run out on the
// game clock (so a pause stops it), or when it is activated again before
// that, it turns off and sends off. Not saved.
#pragma once

#include "assets/property-record.hpp"
#include "state-machine/state-machine-context.hpp"

#include <string_view>
#include <vector>

namespace zvz {

// The on period lives in the entity's StateTimer.
struct TimedToggleDevice {
    static constexpr std::string_view typeName = "devices.timed-toggle.TimedToggleDevice";

    std::vector<EntityReference> activates; // in scene-file order
    float time = 0.0f;                      // seconds it stays on
};

namespace TimedToggle {

// The first step: wait, showing the template's "off", sending nothing.
void init(const StateMachineContext& context);
void waitingState(const StateMachineContext& context);
void onState(const StateMachineContext& context);
// A window carried over a reload: on until `until`, without a send or a sound.
void resumeWindow(const StateMachineContext& context, double until);
// A reload that brings an edge for the first step: waiting, without the
// first step that reads nothing.
void enterWaiting(const StateMachineContext& context);

} // namespace TimedToggle
} // namespace zvz
