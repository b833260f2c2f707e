// The ondBlomma: a flower that hangs where the level puts it. Awake, it
// attacks whenever the player is within 112 pixels, at most every three
// seconds, and 2.1 seconds after each attack begins a slow shot leaves it
// straight ahead, the way it faced when the attack began.
#pragma once

#include "state-machine/state-machine-context.hpp"

#include <string_view>

namespace zvz {

struct OndBlomma {
    static constexpr std::string_view typeName = "ond-blomma.OndBlomma";

    double nextAttackAt = 0.0; // game-clock time before which no attack starts

    // The flower's own part of its spawning, on a monster entity made from
    // its template: the first state, the OndBlomma record and no gravity.
    static void setUp(const StateMachineContext& context);

    // States of the "default" machine.
    static void initialState(const StateMachineContext& context);
    static void sleepState(const StateMachineContext& context);
    static void spawnState(const StateMachineContext& context);
    static void idleState(const StateMachineContext& context);
    // The idle logic, until the "Attack" animation has run.
    static void attackState(const StateMachineContext& context);

    static void toIdle(const StateMachineContext& context);
    // Its final state while the death plays out.
    static void toDead(const StateMachineContext& context);

    // The shot: the attack's timed function asks for it 2.1 s after the
    // attack began; it is made after every state machine of that step.
    static void queueShot(const StateMachineContext& context);
    static void fireShot(const StateMachineContext& context);
};

} // namespace zvz
