// Activated exits: exits the player uses on purpose rather than walks
// through. Each is an entity with the box the player must stand near, the
// scene entity's record naming the target scene and entrance, and its id;
// one exit of the game's levels is locked until the player holds the quest
// item.
#pragma once

#include "entity-world/entity.hpp"
#include "entity-world/registry.hpp"
#include "entity-world/uuid.hpp"
#include "scene/entity-properties.hpp"
#include "scene/scene-file.hpp"

namespace zvz {

// The level content's one locked exit.
inline constexpr std::string_view lockedExitId = "afbce61a-24a8-4b96-a466-f346948b79a7";

// `ExitArea` centred on the entity, as large as its scale in pixels (not
// tiles), the record as the entity's `EntityActivatedExit`, its `EntityId`,
// and for the locked exit a `Lock` on the first quest-item slot.
Entity createActivatedExit(Registry& registry, const SceneEntity& sceneEntity,
                           const EntityActivatedExit& record);

} // namespace zvz
