#include "entity-world/lent-lists.hpp"
#include "state-machine/deferred-actions.hpp"
#include "state-machine/state-machine.hpp"
#include "state-machine/timed-functions.hpp"

#include <vector>

namespace zvz {
namespace {

// Storages never move, so the pass finds them once; whether an entity still
// has a component is asked of them directly.
template <class T> bool stillHas(const Registry& registry, const TypedStorage<T>& storage, Entity entity) {
    return registry.valid(entity) && storage.set().contains(entity);
}

void runMachines(TypedStorage<StateMachine>& stateMachines, const StateMachineContext& context) {
    // Everything is read again after every call: a machine added during the
    // entity's turn runs in that turn, after the others; an entity that lost
    // its machines runs no more of them.
    for (size_t position = 0; stillHas(*context.registry, stateMachines, context.entity); ++position) {
        const auto& machines = stateMachines.valueOf(context.entity).machines;
        if (position >= machines.size()) {
            return;
        }
        const StateFunction update = machines.nth(position)->second.update;
        update(context);
    }
}

} // namespace

void updateStateMachines(Registry& registry, double time) {
    TypedStorage<StateMachine>& stateMachines = registry.storageFor<StateMachine>();
    TypedStorage<TimedFunctions>& timedFunctions = registry.storageFor<TimedFunctions>();
    // Both lists are taken as they are now: a nested pass, or an entity
    // created or destroyed by a state function, leaves them intact.
    EntityLists::Lent withMachines(registry);
    EntityLists::Lent timedOnly(registry);
    withMachines->assign(stateMachines.set().dense().begin(), stateMachines.set().dense().end());
    for (const Entity entity : timedFunctions.set().dense()) {
        if (!stateMachines.set().contains(entity)) {
            timedOnly->push_back(entity);
        }
    }

    for (const Entity entity : *timedOnly) {
        if (stillHas(registry, timedFunctions, entity)) {
            TimedFunctions::run({&registry, time, entity});
        }
    }
    for (const Entity entity : *withMachines) {
        if (!stillHas(registry, stateMachines, entity)) {
            continue;
        }
        const StateMachineContext context{&registry, time, entity};
        if (timedFunctions.set().contains(entity)) {
            TimedFunctions::run(context);
        }
        runMachines(stateMachines, context);
    }
    DeferredActions::run(registry);
}

} // namespace zvz
