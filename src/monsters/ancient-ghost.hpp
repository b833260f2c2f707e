// The ancient ghost: a flying monster drawn as a rectangle whose colour
// tells its state. It drifts until the player comes within 50 pixels, then
// never rests: it hovers towards the player and, from close by, picks at
// random between a close attack and a retreat followed by a dash, or, from
// farther off, between stalking into a lunge and a straight dash. A dash that
// slams into something ends early; a hard slam stills it for a second.
#pragma once

#include "state-machine/state-machine-context.hpp"

#include <raylib.h>
#include <string_view>

namespace zvz {

struct AncientGhost {
    static constexpr std::string_view typeName = "ancient-ghost.AncientGhost";

    double stateEnd = 0.0; // from this time a charge may end
    float angle = 0.0f;    // direction of the current push, radians (y down)
    bool alerted = false;  // the first charge is over: later ones last 1.5 s

    // The colours of its states.
    static constexpr Color floatColour{127, 106, 79, 255};
    static constexpr Color chargeColour{76, 63, 47, 255};
    static constexpr Color stalkColour{0, 150, 150, 255};
    static constexpr Color lungeColour{112, 31, 126, 255};
    static constexpr Color dashColour{150, 0, 0, 255};
    static constexpr Color recoilColour{0, 82, 172, 255};
    static constexpr Color retreatColour{150, 50, 50, 255};
    static constexpr Color closeAttackColour{112, 31, 126, 255};

    // Its own part of its spawning, on a monster entity made from the
    // ghost's template: the first state, the AncientGhost record, flying
    // drag, no gravity, its contact list and its float colour.
    static void setUp(const StateMachineContext& context);

    // States of the "default" machine.
    static void initialState(const StateMachineContext& context);
    static void floatState(const StateMachineContext& context);
    static void chargeState(const StateMachineContext& context);
    static void stalkState(const StateMachineContext& context);
    static void lungeState(const StateMachineContext& context);
    static void dashState(const StateMachineContext& context);
    static void recoilState(const StateMachineContext& context);
    static void retreatState(const StateMachineContext& context);
    static void closeAttackState(const StateMachineContext& context);

    static void toCharge(const StateMachineContext& context);
    static void toStalk(const StateMachineContext& context);
    static void toDash(const StateMachineContext& context);
    static void toRecoil(const StateMachineContext& context);
    static void toRetreat(const StateMachineContext& context);
    static void toCloseAttack(const StateMachineContext& context);
    // A random angle and a one-second timer.
    static void enterFloat(const StateMachineContext& context);
};

} // namespace zvz
