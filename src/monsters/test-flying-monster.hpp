// testFlyingMonster1: a yellow rectangle that drifts for two seconds in a
// random direction and hangs for two, until the player comes within 100
// pixels; from then on it chases the player for good, re-aiming once a
// second. It hurts only by touch.
#pragma once

#include "state-machine/state-machine-context.hpp"

#include <raylib.h>
#include <string_view>

namespace zvz {

struct TestFlyingMonster1 {
    static constexpr std::string_view typeName = "test-flying-monster.TestFlyingMonster1";

    float angle = 0.0f; // direction of the current push, radians (y down)

    static constexpr Color colour{253, 249, 0, 255};

    // Its own part of its spawning, on a monster entity made from its
    // template: the first state, the record, flying drag, no gravity and its
    // colour.
    static void setUp(const StateMachineContext& context);

    // States of the "default" machine.
    static void initialState(const StateMachineContext& context);
    static void wanderState(const StateMachineContext& context);
    static void hoverState(const StateMachineContext& context);
    static void chaseState(const StateMachineContext& context);

    static void toWander(const StateMachineContext& context);
    static void toChase(const StateMachineContext& context);
    // A random angle and two seconds.
    static void enterWander(const StateMachineContext& context);
};

} // namespace zvz
