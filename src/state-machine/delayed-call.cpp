#include "state-machine/delayed-call.hpp"

#include "entity-world/registry.hpp"

#include <vector>

namespace zvz {

namespace {
// Room for the usual step, so that it allocates once.
constexpr size_t usualDueCalls = 100;
} // namespace

void runDelayedCalls(Registry& registry, double clock) {
    // A copy: a called function may add or take away calls, and a call that
    // was taken away must be found missing (fatal), never replaced by
    // another that then runs twice.
    const std::span<const Entity> members = registry.storageFor<DelayedCall>().set().dense();
    const std::vector<Entity> holders(members.begin(), members.end());
    std::vector<Entity> called;
    called.reserve(usualDueCalls);
    for (auto holder = holders.rbegin(); holder != holders.rend(); ++holder) {
        const DelayedCall call = registry.get<DelayedCall>(*holder);
        if (clock >= call.due) {
            call.function(registry, *holder, call.argument);
            called.push_back(*holder);
        }
    }
    for (const Entity entity : called) {
        registry.remove<DelayedCall>(entity);
    }
}

} // namespace zvz
