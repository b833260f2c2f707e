#include "entity-world/entity-id.hpp"

#include "entity-world/registry.hpp"
#include "platform/log.hpp"

#include <unordered_set>

namespace zvz {

std::optional<Entity> findEntityByUuid(Registry& registry, const Uuid& uuid) {
    TypedStorage<EntityId>& storage = registry.storageFor<EntityId>();
    for (const Entity entity : storage.set().dense()) {
        if (storage.valueOf(entity).uuid == uuid) {
            return entity;
        }
    }
    return std::nullopt;
}

std::vector<bool> firstOfTheirIds(Registry& registry) {
    TypedStorage<EntityId>& storage = registry.storageFor<EntityId>();
    std::vector<bool> first;
    std::unordered_set<Uuid> seen;
    seen.reserve(storage.set().size());
    for (const Entity entity : storage.set().dense()) {
        if (entity.index() >= first.size()) {
            first.resize(entity.index() + 1, false);
        }
        first[entity.index()] = seen.insert(storage.valueOf(entity).uuid).second;
    }
    return first;
}

void logEntityNotFound(const Uuid& uuid) {
    logError("Could not find entity with id {}", uuid);
}

} // namespace zvz
