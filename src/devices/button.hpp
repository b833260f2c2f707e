// The button is the device the player presses by hand (the interactable one
// of the wired devices): a press sends on to its one target, holds for half a
// second on the game clock, then sends off as it leaves the pressed state.
// Presses that arrive while it is down are lost, since a signal is an edge for
// one step only; they do not lengthen the half second. Not saved.
#pragma once

#include "assets/property-record.hpp"
#include "state-machine/state-machine-context.hpp"

#include <string_view>

namespace zvz {

// The pressed period lives in the entity's StateTimer.
struct Button {
    static constexpr std::string_view typeName = "devices.button.Button";

    static constexpr double pressedTime = 0.5;

    EntityReference activates;

    static void init(const StateMachineContext& context);
    static void releasedState(const StateMachineContext& context);
    static void pressedState(const StateMachineContext& context);
    static void enterReleased(const StateMachineContext& context);
    // The exit of the pressed state: off to the target.
    static void releaseTarget(const StateMachineContext& context);
    // A press carried over a reload: down until `until`, without a send;
    // off goes to the target when it comes up, as in play.
    static void resumePressed(const StateMachineContext& context, double until);
};

} // namespace zvz
