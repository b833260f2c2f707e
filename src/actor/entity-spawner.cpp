/*
 * Logs an error for a spawned entity whose id cannot be found.
 */
#include "actor/entity-spawner.hpp"

#include "platform/log.hpp"

namespace zvz {

void logSpawnedEntityNotFound(const Uuid& uuid) {
    logError("Could not find spawned entity with id {}", uuid);
}

} // namespace zvz
