/*
 * Logs that a steering wheel turns alone, naming the wheel by its entity id when it is valid and
 * has one, or else by its handle's index and version.
 */
#include "player/steering-loss.hpp"

#include "entity-world/entity-id.hpp"
#include "platform/log.hpp"

#include <string>

namespace zvz {

void warnWheelTurnsAlone(Registry& registry, Entity wheel, const Uuid& controlled, std::string_view reason) {
    const std::string wheelName =
        registry.valid(wheel) && registry.has<EntityId>(wheel)
            ? registry.get<EntityId>(wheel).uuid.toString()
            : fmt::format(".{{ .index = {}, .version = {} }}", wheel.index(), wheel.version());
    logWarning("Steering wheel {} turns alone: entity {} {}", wheelName, controlled, reason);
}

} // namespace zvz
