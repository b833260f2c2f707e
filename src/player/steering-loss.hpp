// A steering wheel left with nothing it can push: the entity it names has no
// body, or the one the player steered is gone. The wheel then turns alone,
// as when its reference names nothing, and says so once.
#pragma once

#include "entity-world/entity.hpp"
#include "entity-world/registry.hpp"
#include "entity-world/uuid.hpp"

#include <string_view>

namespace zvz {

// "Steering wheel <wheel> turns alone: entity <controlled> <reason>"; the
// wheel is named by its entity id, or by its handle when it has none.
void warnWheelTurnsAlone(Registry& registry, Entity wheel, const Uuid& controlled, std::string_view reason);

} // namespace zvz
