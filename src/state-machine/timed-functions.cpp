#include "state-machine/timed-functions.hpp"

#include "entity-world/lent-lists.hpp"
#include "state-machine/dying.hpp"

#include <vector>

namespace zvz {

Uuid TimedFunctions::add(const StateMachineContext& context, StateFunction function, double delay) {
    Registry& registry = *context.registry;
    if (!registry.has<TimedFunctions>(context.entity)) {
        registry.add(context.entity, TimedFunctions{});
    }
    const Uuid key = Uuid::random(registry);
    context.get<TimedFunctions>().entries.insert_or_assign(
        key, TimedFunctionEntry{context.time + delay, function, true});
    return key;
}

void TimedFunctions::run(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    const Entity entity = context.entity;
    // Decided once: a function that starts the entity's dying does not stop
    // the entries after it in this run.
    const bool alive = registry.valid(entity) && !registry.has<DeathComponent>(entity);
    TimedFunctions* timed = &registry.get<TimedFunctions>(entity);
    const size_t count = timed->entries.size();
    UuidLists::Lent finished(registry);
    for (size_t position = 0; position < count && position < timed->entries.size(); ++position) {
        const auto entry = timed->entries.nth(position);
        if (!alive && entry->second.cancelOnDeath) {
            finished->push_back(entry->first);
            continue;
        }
        if (context.time < entry->second.due) {
            continue;
        }
        const Uuid key = entry->first;
        entry->second.function(context);
        finished->push_back(key);
        // The function may have destroyed the entity (its entries went with
        // it) or moved the storage's values by adding TimedFunctions elsewhere.
        if (!registry.valid(entity) || !registry.has<TimedFunctions>(entity)) {
            return;
        }
        timed = &registry.get<TimedFunctions>(entity);
    }
    for (const Uuid& key : *finished) {
        timed->entries.unordered_erase(key);
    }
}

} // namespace zvz
