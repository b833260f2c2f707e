// The mark of a dying entity. It lives beside the state machines because
// timed functions cancel on death; what dying does is the actor module's
// (actor/death.hpp).
#pragma once

#include "state-machine/state-machine-context.hpp"

#include <string_view>

namespace zvz {

// Its presence is what dying means. An entity holds at most one: every adder
// tests first. Removing it takes the entity out of dying and runs nothing.
struct DeathComponent {
    static constexpr std::string_view typeName = "death.DeathComponent";

    double until = 0.0;   // game-clock time at which it is due; read only with a timer
    bool hasTimer = true; // false: due at once
    // Called just before `removeDeadEntities` destroys the entity; must
    // neither destroy other entities nor remove a DeathComponent.
    StateFunction beforeDestroy = nullptr;
};

} // namespace zvz
