// The barling: a small ground monster in four looks. It idles and wanders in
// two-second spells, turns aggressive for good once the player comes within
// 100 pixels, strikes at close range, and while aggressive now and then
// burrows, waits underground out of reach, and comes up beside the player.
#pragma once

#include "state-machine/state-machine-context.hpp"

#include <cstdint>
#include <raylib.h>
#include <string_view>

namespace zvz {

struct Barling {
    static constexpr std::string_view typeName = "barling.Barling";
    // How far below its position its body's bottom hangs.
    static constexpr float feet = 18.0f;

    double nextRootCheck = 0.0; // game-clock time before which it does not roll to burrow
    float speed = 150.0f;       // patrol force per unit mass; 300 once aggressive
    uint8_t variant = 0;        // the look, 0 to 3 ("1 Idle" to "4 Idle" and so on)
    bool aggressive = false;    // has noticed the player; never reset

    // Its own part of its spawning, on a monster entity made from the
    // barling's template: the Barling record of `variant` and the first state.
    static void setUp(const StateMachineContext& context, uint8_t variant);

    // States of the "default" machine.
    static void initialState(const StateMachineContext& context);
    static void idleState(const StateMachineContext& context);
    static void walkState(const StateMachineContext& context);
    // The strike, and the coming up after a burrow.
    static void attackState(const StateMachineContext& context);
    static void rootingState(const StateMachineContext& context);
    static void rootedState(const StateMachineContext& context);

    static void toIdle(const StateMachineContext& context);
    // Idle again on a coin, else a walk in a random direction.
    static void toWalk(const StateMachineContext& context);
    static void toRoot(const StateMachineContext& context);

    // Dying: the final state and true; otherwise the hit reaction and false.
    static bool checkDead(const StateMachineContext& context);
    // Moves it beside the player (`uprootPosition`), ends its invincibility
    // and plays its Uproot.
    static void enterUproot(const StateMachineContext& context);
    // Beside the player on a random side, or on the other side, or, when it
    // cannot stand on either, where it is.
    static Vector2 uprootPosition(const StateMachineContext& context);
    // Whether a barling body at `position` would be free and stand on something.
    static bool canStandAt(const StateMachineContext& context, Vector2 position);
};

} // namespace zvz
