/*
 * Finds a named spawn point by scanning the current Scene record's entities in file order for the
 * first matching point.
 */
#include "scene/scene-file.hpp"

namespace zvz {

std::optional<Vector2> Scene::findPoint(Registry& registry, std::string_view name) {
    for (const SceneEntity& entity : registry.context<Scene>().entities) {
        if (entity.type.type == EntityType::point && entity.type.as<EntityPoint>().key == name) {
            return entity.position;
        }
    }
    return std::nullopt;
}

} // namespace zvz
