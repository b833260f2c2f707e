// testMonster2: a walker drawn with the "svamping" set. Awake, it stands
// and walks in legs of two seconds; when its attack is ready and it sees the
// player within 100 pixels in a narrow cone ahead, it stops, turns and, by a
// coin toss, leaps at the player or fires a fast shot. A hit in the air
// stuns it for a second.
#pragma once

#include "state-machine/state-machine-context.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace zvz {

struct TestMonster2 {
    static constexpr std::string_view typeName = "test-monster-2.TestMonster2";

    double attackReadyAt = 0.0; // earliest time of the next attack
    uint8_t walkLegs = 0;       // legs the current walk has begun after its first (0 to 2)

    // Its own part of its spawning, on a monster entity made from its
    // template: the first state and the TestMonster2 record.
    static void setUp(const StateMachineContext& context);

    // States of the "default" machine.
    static void initialState(const StateMachineContext& context);
    static void sleepState(const StateMachineContext& context);
    static void spawnState(const StateMachineContext& context);
    static void idleState(const StateMachineContext& context);
    static void walkState(const StateMachineContext& context);
    static void shootWindupState(const StateMachineContext& context);
    static void jumpWindupState(const StateMachineContext& context);
    static void airborneState(const StateMachineContext& context);
    static void recoverState(const StateMachineContext& context);

    // Turn to the player, then attack, or walk when no attack starts.
    static void alert(const StateMachineContext& context);
    // Dying: the final state and false; a hit (knocked back or not): turned
    // to the player and true; none otherwise.
    static std::optional<bool> hurtCheck(const StateMachineContext& context, bool knockBack);
    // Starts a leap or a shot when ready and the player is seen close ahead.
    static bool tryAttack(const StateMachineContext& context);
    static void toIdle(const StateMachineContext& context);
    static void toWalk(const StateMachineContext& context);
    static void randomFacingOnExit(const StateMachineContext& context);
    static void resetWalkLegsOnExit(const StateMachineContext& context);
    static void startShot(const StateMachineContext& context);
    static void fireShot(const StateMachineContext& context);
};

} // namespace zvz
