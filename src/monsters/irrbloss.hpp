// The irrbloss: a will-o'-the-wisp that floats without gravity through
// walls and tiles. Awake, it drifts in random directions; once the player has
// come within 100 pixels it chases for good, re-aiming every 0.2 s, and
// within 70 pixels it closes in at a steady 60 pixels per second. A hit
// knocks it back and holds it for a second.
#pragma once

#include "state-machine/state-machine-context.hpp"

#include <string_view>

namespace zvz {

struct Irrbloss {
    static constexpr std::string_view typeName = "irrbloss.Irrbloss";

    double lungeReadyAt = 0.0; // earliest time of a close-in; nothing moves it from 0
    float heading = 0.0f;      // movement angle in radians (y down)
    bool aggressive = false;   // has noticed the player; never reset

    // The irrbloss's own part of its spawning, on a monster entity made from
    // its template: the Irrbloss record, the first state, flying drag and no
    // gravity.
    static void setUp(const StateMachineContext& context);

    // States of the "default" machine.
    static void initialState(const StateMachineContext& context);
    static void sleepState(const StateMachineContext& context);
    static void spawnState(const StateMachineContext& context);
    // Wandering and closing in.
    static void driftState(const StateMachineContext& context);
    static void chaseState(const StateMachineContext& context);
    static void hurtState(const StateMachineContext& context);

    static void toWander(const StateMachineContext& context);
    static void toHurt(const StateMachineContext& context);
    // A random heading with one step's push of 3000, and two seconds.
    static void startWander(const StateMachineContext& context);
    // Hurt check, aggression, close-in and the end of the timer.
    static void think(const StateMachineContext& context);
    // Aim and chase when aggressive, else wander.
    static void reassess(const StateMachineContext& context);
    // Dying: the final state; a hit: hurt. True when either happened.
    static bool hurtCheck(const StateMachineContext& context);
};

} // namespace zvz
