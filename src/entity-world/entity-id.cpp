/*
 * Maps persistent ids to live entities by walking the EntityId storage's dense list. The walk
 * either stops at the first match or builds a map for the whole scene in one pass.
 */
#include "entity-world/entity-id.hpp"

#include "entity-world/registry.hpp"
#include "platform/log.hpp"

#include <utility>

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

FirstCarriers::FirstCarriers(Registry& registry) {
    TypedStorage<EntityId>& storage = registry.storageFor<EntityId>();
    byId.reserve(storage.set().size());
    for (const Entity entity : storage.set().dense()) {
        // isFirst is indexed by entity index, which is unrelated to dense order. It therefore
        // grows to the largest index seen, and any gaps stay false.
        if (entity.index() >= isFirst.size()) {
            isFirst.resize(entity.index() + 1, false);
        }
        // try_emplace keeps an id's existing entry, so .second is true only for the first carrier
        // in dense order. Later carriers of the same id are marked false.
        isFirst[entity.index()] = byId.try_emplace(storage.valueOf(entity).uuid, entity).second;
    }
}

std::vector<bool> firstOfTheirIds(Registry& registry) {
    return std::move(FirstCarriers(registry).isFirst);
}

void logEntityNotFound(const Uuid& uuid) {
    logError("Could not find entity with id {}", uuid);
}

} // namespace zvz
