// What every state, enter, exit, timed and deferred function receives: the
// registry, the game clock of the current world step and the entity whose
// behaviour runs. Functions take it read-only; a state is identified by its
// update function's address, so two states that must be told apart never
// share one.
#pragma once

#include "entity-world/entity.hpp"
#include "entity-world/registry.hpp"

namespace zvz {

struct StateMachineContext {
    Registry* registry = nullptr;
    double time = 0.0;
    Entity entity{};

    // The entity's T; fatal ("reached unreachable code") when the handle is
    // stale or the entity has no T. Good until the next add or removal of a T.
    template <class T> T& get() const { return registry->get<T>(entity); }
};

using StateFunction = void (*)(const StateMachineContext&);

} // namespace zvz
