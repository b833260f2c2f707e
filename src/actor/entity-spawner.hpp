// Spawners throw pickups out of one point over a set time: the payload of a
// "spawner" scene entity, and the component of the live spawner made from it.
#pragma once

#include "entity-world/uuid.hpp"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace zvz {

struct EntitySpawner {
    static constexpr std::string_view typeName = "scene.EntitySpawner";

    // What to materialise, each the scene module's EntityTypeData (see
    // SceneEntityRequest::type); only the first is ever used.
    std::vector<std::shared_ptr<const void>> spawns;
    double totalDuration = 0.0;   // seconds over which all spawns are spread
    uint64_t numberOfSpawns = 0;  // how many the spawner releases
    double nextSpawnAt = 0.0;     // game seconds of the next release
    uint64_t numberOfSpawned = 0; // released so far
};

// "Could not find spawned entity with id <uuid>"
void logSpawnedEntityNotFound(const Uuid& uuid);

} // namespace zvz
