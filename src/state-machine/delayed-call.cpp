#include "state-machine/delayed-call.hpp"

#include "entity-world/registry.hpp"
#include "platform/panic.hpp"

#include <vector>

namespace zvz {

namespace {
// Room for the usual step, so that it allocates once.
constexpr size_t usualDueCalls = 100;
} // namespace

void runDelayedCalls(Registry& registry, double clock) {
    const SparseSet& members = registry.storageFor<DelayedCall>().set();
    std::vector<Entity> called;
    called.reserve(usualDueCalls);
    for (size_t position = members.size(); position-- > 0;) {
        if (position >= members.size()) {
            // A called function took calls that were not yet reached.
            panicUnreachable();
        }
        const Entity entity = members.dense()[position];
        const DelayedCall call = registry.get<DelayedCall>(entity);
        if (clock >= call.due) {
            call.function(registry, entity, call.argument);
            called.push_back(entity);
        }
    }
    for (const Entity entity : called) {
        registry.remove<DelayedCall>(entity);
    }
}

} // namespace zvz
