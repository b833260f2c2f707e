/*
 * Builds the trigger entity for an exit scene entity: it looks up the payload's scene id in the
 * project's asset index, stops the program when the id is unknown, and stores the target path,
 * entrance key, orientation and trigger rectangle in one Exit component.
 */
#include "scene/exit.hpp"

#include "assets/project.hpp"
#include "physics/physics-world.hpp"
#include "platform/panic.hpp"

namespace zvz {
namespace {

constexpr int statusSceneNotFound = 1;

} // namespace

Bounds exitArea(Vector2 position, Vector2 scale) {
    // Half the scaled size in pixels, so the box is centred on the position; scale (2, 1) gives
    // half-extents of one tile across and half a tile down.
    const Vector2 half{scale.x * pixelsPerTile / 2.0f, scale.y * pixelsPerTile / 2.0f};
    return {{position.x - half.x, position.y - half.y}, {position.x + half.x, position.y + half.y}};
}

Entity createExit(Registry& registry, const SceneEntity& sceneEntity) {
    if (sceneEntity.type.type != EntityType::exit) {
        panic("createExit called for a scene entity that is not an exit");
    }
    const EntityExit& payload = sceneEntity.type.as<EntityExit>();
    const std::optional<std::string_view> scenePath =
        registry.context<Project>().assetIndex.get(payload.sceneId);
    if (!scenePath) {
        logSceneNotFound(payload.sceneId);
        // Ends with status 1 before any entity is created.
        exitWithoutTeardown(statusSceneNotFound);
    }
    const Entity exit = registry.create();
    registry.add(exit, Exit{
                           .scenePath = std::string(*scenePath),
                           .entranceKey = payload.entranceKey,
                           .area = exitArea(sceneEntity.position, payload.scale),
                           .isVertical = payload.isVertical,
                       });
    return exit;
}

} // namespace zvz
