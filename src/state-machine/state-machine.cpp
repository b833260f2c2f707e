#include "state-machine/state-machine.hpp"

#include "platform/panic.hpp"

#include <fmt/format.h>
#include <utility>

namespace zvz {
namespace {

StateMachineInternal* findMachine(StateMachine& stateMachine, std::string_view name) {
    auto found = stateMachine.machines.find(name);
    return found == stateMachine.machines.end() ? nullptr : &found.value();
}

// The machine as it is now: an exit or enter function may have added machines
// (moving the map's values), given another entity a StateMachine (moving the
// storage's values) or destroyed the entity.
StateMachineInternal* refindMachine(const StateMachineContext& context, std::string_view name) {
    Registry& registry = *context.registry;
    if (!registry.valid(context.entity) || !registry.has<StateMachine>(context.entity)) {
        return nullptr;
    }
    return findMachine(registry.get<StateMachine>(context.entity), name);
}

} // namespace

StateMachineInternal* StateMachine::get(const StateMachineContext& context, std::string_view name) {
    if (!context.registry->has<StateMachine>(context.entity)) {
        return nullptr;
    }
    return findMachine(context.get<StateMachine>(), name);
}

void StateMachine::transition(const StateMachineContext& context, std::string_view name,
                              const State& target) {
    if (!context.registry->has<StateMachine>(context.entity)) {
        return;
    }
    StateMachineInternal* machine = findMachine(context.get<StateMachine>(), name);
    if (!machine) {
        panic(internalNotFound(name));
    }
    // Cleared before it runs: a pass nested inside the exit function may
    // transition this machine again, and must not find the exit still set.
    if (const StateFunction exit = std::exchange(machine->exit, nullptr)) {
        exit(context);
    }
    if (target.enter) {
        target.enter(context);
    }
    machine = refindMachine(context, name);
    if (!machine) {
        // The entity went during its own exit or enter function.
        return;
    }
    machine->update = target.update;
    machine->exit = target.exit;
}

std::string StateMachine::internalNotFound(std::string_view name) {
    return fmt::format("state machine internal not found for key: {}", name);
}

void setDefaultState(const StateMachineContext& context, StateFunction update) {
    setState(context, "default", update);
}

void setState(const StateMachineContext& context, std::string_view name, StateFunction update) {
    Registry& registry = *context.registry;
    if (!registry.has<StateMachine>(context.entity)) {
        registry.add(context.entity, StateMachine{});
    }
    // insert_or_assign keeps an existing machine in its place in the order.
    context.get<StateMachine>().machines.insert_or_assign(name, StateMachineInternal{update, nullptr, true});
}

void noopState(const StateMachineContext&) {}

void deinitStateMachine(Registry& registry, Entity entity) {
    // Removing the component frees its map; no exit function is called.
    registry.remove<StateMachine>(entity);
}

StateMachineInternalIterator StateMachineInternalIterator::all(StateMachine& stateMachine) {
    return {stateMachine, Kind::all, {}};
}

StateMachineInternalIterator StateMachineInternalIterator::named(StateMachine& stateMachine,
                                                                 std::string_view name) {
    return {stateMachine, Kind::named, name};
}

StateMachineInternal* StateMachineInternalIterator::next() {
    if (finished) {
        return nullptr;
    }
    if (kind == Kind::named) {
        finished = true;
        return findMachine(*stateMachine, name);
    }
    if (position < stateMachine->machines.size()) {
        return &stateMachine->machines.nth(position++).value();
    }
    position = 0;
    finished = true;
    return nullptr;
}

} // namespace zvz
