#include "state-machine/delayed-call.hpp"

#include "entity-world/lent-lists.hpp"
#include "entity-world/registry.hpp"

#include <vector>

namespace zvz {

void runDelayedCalls(Registry& registry, double clock) {
    // A copy: a called function may add or take away calls, and a call that
    // was taken away must be found missing (fatal), never replaced by
    // another that then runs twice.
    EntityLists::Lent holders(registry);
    EntityLists::Lent called(registry);
    const std::span<const Entity> members = registry.storageFor<DelayedCall>().set().dense();
    holders->assign(members.begin(), members.end());
    for (auto holder = holders->rbegin(); holder != holders->rend(); ++holder) {
        const DelayedCall call = registry.get<DelayedCall>(*holder);
        if (clock >= call.due) {
            call.function(registry, *holder, call.argument);
            called->push_back(*holder);
        }
    }
    for (const Entity entity : *called) {
        registry.remove<DelayedCall>(entity);
    }
}

} // namespace zvz
