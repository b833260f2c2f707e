#include "state-machine/state-timer.hpp"

#include "state-machine/state-machine.hpp"

namespace zvz {

void StateMachine::setTimer(const StateMachineContext& context, double until) {
    Registry& registry = *context.registry;
    if (!registry.has<StateTimer>(context.entity)) {
        registry.add(context.entity, StateTimer{});
    }
    context.get<StateTimer>() = StateTimer{context.time, until};
}

bool StateMachine::timerDone(const StateMachineContext& context) {
    if (!context.registry->has<StateTimer>(context.entity)) {
        return true;
    }
    return context.time >= context.get<StateTimer>().until;
}

} // namespace zvz
