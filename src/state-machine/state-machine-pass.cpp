#include "state-machine/deferred-actions.hpp"
#include "state-machine/state-machine.hpp"
#include "state-machine/timed-functions.hpp"

#include <vector>

namespace zvz {
namespace {

template <class T> bool stillHas(Registry& registry, Entity entity) {
    return registry.valid(entity) && registry.has<T>(entity);
}

// The update of machine `position` of the entity as it is now, or null when
// the entity has no such machine (any more).
StateFunction updateAt(Registry& registry, Entity entity, size_t position) {
    if (!stillHas<StateMachine>(registry, entity)) {
        return nullptr;
    }
    const auto& machines = registry.get<StateMachine>(entity).machines;
    return position < machines.size() ? machines.nth(position)->second.update : nullptr;
}

void runMachines(const StateMachineContext& context) {
    // The count is read again after every call: a machine added during the
    // entity's turn runs in that turn, after the others.
    for (size_t position = 0;; ++position) {
        const StateFunction update = updateAt(*context.registry, context.entity, position);
        if (!update) {
            return;
        }
        update(context);
    }
}

} // namespace

void updateStateMachines(Registry& registry, double time) {
    // Both lists are taken as they are now: a nested pass, or an entity
    // created or destroyed by a state function, leaves them intact.
    const std::span<const Entity> machineMembers = registry.storageFor<StateMachine>().set().dense();
    const std::vector<Entity> withMachines(machineMembers.begin(), machineMembers.end());
    std::vector<Entity> timedOnly;
    for (const Entity entity : registry.storageFor<TimedFunctions>().set().dense()) {
        if (!registry.has<StateMachine>(entity)) {
            timedOnly.push_back(entity);
        }
    }

    for (const Entity entity : timedOnly) {
        if (stillHas<TimedFunctions>(registry, entity)) {
            TimedFunctions::run({&registry, time, entity});
        }
    }
    for (const Entity entity : withMachines) {
        if (!stillHas<StateMachine>(registry, entity)) {
            continue;
        }
        const StateMachineContext context{&registry, time, entity};
        if (registry.has<TimedFunctions>(entity)) {
            TimedFunctions::run(context);
        }
        runMachines(context);
    }
    DeferredActions::run(registry);
}

} // namespace zvz
