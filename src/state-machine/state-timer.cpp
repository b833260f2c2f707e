#include "state-machine/state-timer.hpp"

#include "state-machine/state-machine.hpp"

namespace zvz {

void StateMachine::setTimer(const StateMachineContext& context, double until) {
    // A put, so that whoever listens to timer updates hears a timer set
    // over a running one.
    context.registry->put(context.entity, StateTimer{context.time, until});
}

bool StateMachine::timerDone(const StateMachineContext& context) {
    if (!context.registry->has<StateTimer>(context.entity)) {
        return true;
    }
    return context.time >= context.get<StateTimer>().until;
}

} // namespace zvz
