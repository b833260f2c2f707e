// The stening: a stone that cannot be hurt while it walks. Awake, it patrols
// and, when the player is close, leaps at the player in a fixed arc; touching
// the player in the air sends it back to walking, landing stuns it for three
// seconds. Dead, it stays in the level as a corpse.
#pragma once

#include "state-machine/state-machine-context.hpp"

#include <string_view>

namespace zvz {

struct Stening {
    static constexpr std::string_view typeName = "stening.Stening";

    double nextJumpTime = 0.0; // no leap before this; two seconds after each walk begins
    float jumpVelocityX = 0.0f; // the take-off's horizontal speed, held for the whole leap

    // Its own part of its spawning, on a monster entity made from the
    // stening's template: the Stening record and the first state.
    static void setUp(const StateMachineContext& context);

    // States of the "default" machine.
    static void initialState(const StateMachineContext& context);
    static void sleepState(const StateMachineContext& context);
    static void spawnState(const StateMachineContext& context);
    static void walkState(const StateMachineContext& context);
    static void jumpAttackState(const StateMachineContext& context);
    static void stunnedState(const StateMachineContext& context);

    static void toWalk(const StateMachineContext& context);
    static void toStunned(const StateMachineContext& context);
    static void toDead(const StateMachineContext& context);
    // Invincible, a random facing, "Walk", and two seconds before a leap.
    static void enterWalk(const StateMachineContext& context);
    static void enterStunned(const StateMachineContext& context);
};

} // namespace zvz
