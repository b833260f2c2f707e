// The step's work that must wait until every state machine has run: creating
// projectiles and loot, taking a body out of the physics world. Functions
// are pushed with their pusher's context and run in push order at the end of
// the state-machine pass.
#pragma once

#include "state-machine/state-machine-context.hpp"

#include <string_view>
#include <vector>

namespace zvz {

struct DeferredAction {
    StateFunction function = nullptr;
    StateMachineContext context;
};

// A context record, registered once at start-up; its list keeps its capacity
// from step to step.
struct DeferredActions {
    static constexpr std::string_view typeName = "state-machine.DeferredActions";

    std::vector<DeferredAction> actions;

    // Appends `function` with a copy of the context. A push made outside the
    // pass waits for the next one.
    static void push(const StateMachineContext& context, StateFunction function);

    // Runs the actions present when it begins, in push order, each with its
    // own context, then empties the list: an action pushed meanwhile is
    // discarded unrun.
    static void run(Registry& registry);
};

} // namespace zvz
