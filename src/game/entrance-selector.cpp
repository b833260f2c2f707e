/*
 * Finds where the player arrives by scanning a scene's entities in file order for the first
 * entrance the selector picks.
 */
#include "game/entrance-selector.hpp"

namespace zvz {

namespace {

bool selects(const EntranceSelector& selector, const SceneEntity& entity) {
    if (entity.type.type != EntityType::entrance) {
        return false;
    }
    // A key selector compares the entrance's key; otherwise the variant holds an id, compared with
    // the entity's id.
    if (const std::string* key = std::get_if<std::string>(&selector.value)) {
        return entity.type.as<EntityEntrance>().key == *key;
    }
    return entity.id == std::get<Uuid>(selector.value);
}

} // namespace

std::optional<Vector2> findEntrance(const Scene& scene, const EntranceSelector& selector) {
    for (const SceneEntity& entity : scene.entities) {
        if (selects(selector, entity)) {
            return entity.position;
        }
    }
    return std::nullopt;
}

} // namespace zvz
