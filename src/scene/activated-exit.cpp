/*
 * Builds an activated exit's entity from its scene entity: a box centred on the entity's position,
 * the record, its entrance and its id, with a lock added only for the one locked exit.
 */
#include "scene/activated-exit.hpp"

#include "entity-world/entity-id.hpp"
#include "player/activated-exit.hpp"

namespace zvz {

Entity createActivatedExit(Registry& registry, const SceneEntity& sceneEntity,
                           const EntityActivatedExit& record) {
    const Entity exit = registry.create();
    // Half the scale, with no tile factor, so the scale is taken in pixels: scale 32 by 16 at
    // (100, 50) gives the box (84, 42) to (116, 58).
    const Vector2 half{sceneEntity.scale.x / 2.0f, sceneEntity.scale.y / 2.0f};
    registry.add(exit, ExitArea{.min = {sceneEntity.position.x - half.x, sceneEntity.position.y - half.y},
                                .max = {sceneEntity.position.x + half.x, sceneEntity.position.y + half.y},
                                .exact = true});
    registry.add(exit, record);
    registry.add(exit, ExitEntrance{record.entrance.value});
    registry.add(exit, EntityId{sceneEntity.id});
    // Parsed once, on the first call, and dereferenced without a check.
    static const Uuid locked = *Uuid::parse(lockedExitId);
    if (sceneEntity.id == locked) {
        registry.add(exit, Lock{.slots = {LockedSlot{.category = ItemCategory::questItems, .slotIndex = 0}}});
    }
    return exit;
}

} // namespace zvz
