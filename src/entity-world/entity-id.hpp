// The link between a live entity, whose handle lasts one scene at most, and
// the persistent id of the scene entity it was made from.
#pragma once

#include "entity-world/entity.hpp"
#include "entity-world/uuid.hpp"

#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zvz {

class Registry;

struct EntityId {
    static constexpr std::string_view typeName = "entity-id.EntityId";

    Uuid uuid;
};

// The live entity whose EntityId is `uuid`: the first in the storage's dense
// order when several carry it. A linear scan, for occasional look-ups (signals,
// spawns, scene entry, saving), never once per entity per step.
std::optional<Entity> findEntityByUuid(Registry& registry, const Uuid& uuid);

// Each id's first carrier in the storage's dense order: the entity a signal
// to that id reaches, and so the one a saved state of that id stands for.
// One pass, for a whole scene at once.
struct FirstCarriers {
    explicit FirstCarriers(Registry& registry);

    std::unordered_map<Uuid, Entity> byId;
    // By entity index, whether each entity is the first carrier of its id.
    std::vector<bool> isFirst;
};

// `FirstCarriers::isFirst`, where only that is wanted.
std::vector<bool> firstOfTheirIds(Registry& registry);

// "Could not find entity with id <uuid>"
void logEntityNotFound(const Uuid& uuid);

} // namespace zvz
