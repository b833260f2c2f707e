// testMonster1: a blue rectangle on the ground without a sleep. It patrols,
// chases the player it sees in front of it, and at close range stops, winds
// up for two seconds (invincible, marked by a blue circle) and dashes.
#pragma once

#include "state-machine/state-machine-context.hpp"

#include <raylib.h>
#include <string_view>

namespace zvz {

struct TestMonster1 {
    static constexpr std::string_view typeName = "test-monster-1.TestMonster1";

    double nextJumpAt = 0.0; // no windup starts before this time

    static constexpr Color colour{0, 121, 241, 255};

    // Its own part of its spawning, on a monster entity made from its
    // template: the first state, the record and its colour.
    static void setUp(const StateMachineContext& context);

    // States of the "default" machine; the first is the wander.
    static void initialState(const StateMachineContext& context);
    static void chaseState(const StateMachineContext& context);
    static void windupState(const StateMachineContext& context);
    static void dashState(const StateMachineContext& context);

    // Faces the player and chases.
    static void toChase(const StateMachineContext& context);
};

} // namespace zvz
