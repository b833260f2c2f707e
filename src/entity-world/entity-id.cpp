#include "entity-world/entity-id.hpp"

#include "entity-world/registry.hpp"
#include "platform/log.hpp"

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

void logEntityNotFound(const Uuid& uuid) {
    logError("Could not find entity with id {}", uuid);
}

} // namespace zvz
