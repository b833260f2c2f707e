#include "state-machine/deferred-actions.hpp"

namespace zvz {

void DeferredActions::push(const StateMachineContext& context, StateFunction function) {
    context.registry->context<DeferredActions>().actions.push_back({function, context});
}

void DeferredActions::run(Registry& registry) {
    std::vector<DeferredAction>& actions = registry.context<DeferredActions>().actions;
    const size_t count = actions.size();
    // Read at each call: an action's pushes may move the list.
    for (size_t position = 0; position < count && position < actions.size(); ++position) {
        const DeferredAction action = actions[position];
        action.function(action.context);
    }
    actions.clear();
}

} // namespace zvz
