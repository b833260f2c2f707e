// The bush: solid scenery in the group "environment" that blocks the way
// until the player's fireball sets it on fire; it burns for two seconds,
// still solid, and then is gone. It is not saved: it grows back when the
// scene is entered again.
#pragma once

#include "state-machine/state-machine-context.hpp"

#include <cstdint>
#include <string_view>

namespace zvz {

enum class BushState : uint8_t { alive = 0, burning = 1 };

inline constexpr double bushBurnDuration = 2.0;

struct Bush {
    static constexpr std::string_view typeName = "devices.bush.Bush";

    double burnEnd = 0.0; // game clock at which the burning ends; 0 before
    BushState state = BushState::alive;

    // Gives the context's bush its record, its flammability and "enterAlive"
    // as its first update.
    static void start(const StateMachineContext& context);

    static void enterAlive(const StateMachineContext& context);
    static void aliveState(const StateMachineContext& context);
    static void enterBurning(const StateMachineContext& context);
    static void burningState(const StateMachineContext& context);
    static void die(const StateMachineContext& context);
    // The fireball's reaction: an alive bush starts burning; anything else
    // is ignored. It changes only data; the machine notices it.
    static void onFire(const StateMachineContext& context);
};

} // namespace zvz
