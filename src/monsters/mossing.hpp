// The mossing: a flammable walker. Awake, it patrols back and forth, turning
// at walls and ledges, and hurts only by touch. Set alight, it stands for
// 1.5 seconds while the fire deals it 1 damage at once and 1 more a second
// later, then walks on.
#pragma once

#include "state-machine/state-machine-context.hpp"

#include <cstdint>
#include <string_view>

namespace zvz {

struct Mossing {
    static constexpr std::string_view typeName = "mossing.Mossing";

    double burningUntil = 0.0; // game-clock end of the current burning
    float speed = 300.0f;      // patrol force per unit mass: about 30 pixels per second

    // What the prelude of its walking and burning states found.
    enum class Check : uint8_t { nothing, hit, dying };

    // The mossing's own part of its spawning, on a monster entity made from
    // the mossing's template: the first state, the Mossing record and its
    // flammability.
    static void setUp(const StateMachineContext& context);

    // States of the "default" machine.
    static void initialState(const StateMachineContext& context);
    static void sleepState(const StateMachineContext& context);
    static void spawnState(const StateMachineContext& context);
    static void walkState(const StateMachineContext& context);
    static void burningWaitState(const StateMachineContext& context);

    static void toWalk(const StateMachineContext& context);
    // Dying: the final state; otherwise the hit reaction.
    static Check checkHitOrDeath(const StateMachineContext& context);

    // The reaction to a fireball, with the mossing's context: it stops and
    // burns for 1.5 s with fire damage (`burnWithDamage`).
    static void onFire(const StateMachineContext& context);
};

} // namespace zvz
