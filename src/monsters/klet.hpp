// The klet: a small ground creature that sleeps until the player comes near,
// then idles, walks and hops in two-second spells, turns aggressive when the
// player comes within 100 pixels or hits it while it wakes, throws rocks from
// 75 to 150 pixels at most every three seconds, and strikes low or high at
// 37.5 pixels or closer.
#pragma once

#include "state-machine/state-machine-context.hpp"

#include <string_view>

namespace zvz {

struct Klet {
    static constexpr std::string_view typeName = "klet.Klet";

    double nextThrowAt = 0.0; // game-clock time before which no rock is thrown
    float speed = 150.0f;     // patrol force per unit mass; 300 once aggressive
    bool aggressive = false;  // has noticed the player; never reset
    bool attacking = false;   // a strike or throw is under way; blocks a new one

    // The klet's own part of its spawning, on a monster entity made from the
    // klet's template: the Klet record, the first state, and no air drag
    // (jumps and knock-backs are not slowed in the air).
    static void setUp(const StateMachineContext& context);

    // States of the "default" machine.
    static void initialState(const StateMachineContext& context);
    static void sleepState(const StateMachineContext& context);
    static void spawnState(const StateMachineContext& context);
    // Idle, and every strike and throw.
    static void update(const StateMachineContext& context);
    static void walkState(const StateMachineContext& context);
    static void jumpState(const StateMachineContext& context);

    // Transitions.
    static void toIdle(const StateMachineContext& context);
    static void toWalk(const StateMachineContext& context);
    static void toJump(const StateMachineContext& context);
    static void toAttackLow(const StateMachineContext& context);
    static void toAttackHigh(const StateMachineContext& context);

    // The enter step of idle, walk and jump: a two-second spell, facing a
    // random way while calm and the player once aggressive.
    static void beginMove(const StateMachineContext& context);
    // Jump 20 %; calm: idle 40 %, walk 40 %; aggressive: walk 80 %.
    static void decide(const StateMachineContext& context);
    // Starts a strike or a throw when the player is in reach; true if it did.
    static bool throwOrAttack(const StateMachineContext& context);
    static void attack(const StateMachineContext& context, bool low);
    static void faceForAttack(const StateMachineContext& context);
    static void endAttack(const StateMachineContext& context);

    // The rock: 1.2 s after the throw begins the klet's timed function asks
    // for it, it is made after every state machine of the step, and 0.25 s
    // later it starts to break on the ground as well as on the player.
    static void throwTimer(const StateMachineContext& context);
    static void throwRock(const StateMachineContext& context);
    static void armRock(const StateMachineContext& context);
};

} // namespace zvz
