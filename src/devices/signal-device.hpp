// The signal device: a relay with a lamp. It forwards every signal it
// receives to all its targets and shows "On" or "Off"; at its first step it
// announces its initial level to them, which is how a level starts with its
// devices already driven. A press comes out as a one-step on pulse. Not saved:
// a scene entered again with saved devices gives it, quietly, the level its
// saved drivers carry; otherwise it starts over from its initial level.
#pragma once

#include "assets/property-record.hpp"
#include "state-machine/state-machine-context.hpp"

#include <string_view>
#include <vector>

namespace zvz {

struct SignalDevice {
    static constexpr std::string_view typeName = "devices.signal.SignalDevice";

    bool initiallyOn = false;
    std::vector<EntityReference> activates; // in scene-file order
    bool isOff = true;                      // the lamp; starts as the negation of initiallyOn

    // The first update after materialisation: the initial level, sent.
    static void init(const StateMachineContext& context);
    // Every step: the signal that arrived for this step, if any, forwarded.
    static void update(const StateMachineContext& context);
    // The level carried over a reload, instead of the first update: the lamp
    // shows it and nothing is sent.
    static void settle(const StateMachineContext& context, bool on);
    // The settled relay's first step: no edge is read, then `update`.
    static void firstStepSettled(const StateMachineContext& context);
    static void switchOn(const StateMachineContext& context);
    static void switchOff(const StateMachineContext& context);
};

} // namespace zvz
