/*
 * Holds the registry's operations that need no component type: destroying an entity across
 * storages, finding or adding a storage by TypeId, the untyped component check and the invariant
 * check.
 */
#include "entity-world/registry.hpp"

#include <algorithm>

namespace zvz {

void Registry::destroy(Entity entity) {
    checkValid(entity);
    // The handle goes first: the storages find the values by index alone.
    handles.release(entity);
    // Every storage is visited; one that lacks the entity is left unchanged by removeIfPresent.
    for (auto& [type, storage] : storages) {
        storage->removeIfPresent(entity);
    }
}

ComponentStorage* Registry::findStorage(TypeId type) const {
    const auto found = storages.find(type);
    return found == storages.end() ? nullptr : found->second.get();
}

ComponentStorage& Registry::insertStorage(TypeId type, std::unique_ptr<ComponentStorage> storage) {
    return *storages.emplace(type, std::move(storage)).first->second;
}

bool Registry::hasComponent(TypeId type, Entity entity) const {
    checkValid(entity);
    const ComponentStorage* storage = findStorage(type);
    // A type with no storage yet reads as absent, and none is made.
    return storage && storage->set().contains(entity);
}

bool Registry::validate() const {
    return handles.validate() &&
           std::ranges::all_of(storages, [](const auto& entry) { return entry.second->validate(); });
}

} // namespace zvz
