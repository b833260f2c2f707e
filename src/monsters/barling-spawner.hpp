// The barling spawner: a dormant lump that wakes when the player comes near,
// plays its "Spawn" and then bursts into four barlings, one of each look,
// vanishing in the same step. A hit while it plays "Spawn" bursts it at once,
// and the barlings of that burst come out hurt.
#pragma once

#include "state-machine/state-machine-context.hpp"

#include <string_view>

namespace zvz {

// The tag of barling spawners.
struct BarlingSpawner {
    static constexpr std::string_view typeName = "barling-spawner.BarlingSpawner";

    // Its own part of its spawning, on a monster entity made from the
    // spawner's template: the tag and the first state.
    static void setUp(const StateMachineContext& context);

    // States of the "default" machine.
    static void initialState(const StateMachineContext& context);
    static void sleepState(const StateMachineContext& context);
    static void activeState(const StateMachineContext& context);

    // Ends its machine, releases the four barlings and starts its death.
    static void burst(const StateMachineContext& context, bool hurtOnSpawn);
    // One spawn request per look below the body centre, standing on what the
    // spawner stands on, each with a fresh id; they come alive in the next step.
    static void spawnBarlings(const StateMachineContext& context, bool hurtOnSpawn);
};

} // namespace zvz
