/*
 * Turns the loaded `Level` and `Scene` into live entities in a fixed order: the solid-tile grid
 * and ladders, one baked texture per tile layer, the side walls, the non-player characters, the
 * scene entities, then the exits. The layer textures are kept in `Level`'s two lists until
 * `unloadLevelTextures` sets them aside as spares and drops the tilemap.
 */
#include "scene/level-build.hpp"

#include "actor/contact-effects.hpp"
#include "physics/physics-world.hpp"
#include "scene/exit.hpp"
#include "scene/layer-baking.hpp"
#include "scene/level-file.hpp"
#include "scene/materialize-entity.hpp"
#include "scene/npc-creation.hpp"
#include "scene/scene-file.hpp"
#include "scene/solid-tiles.hpp"

#include <cstdint>

namespace zvz {
namespace {

// Foreground layers leave three draw layers free below them: the characters,
// the player and the pickups.
constexpr uint32_t characterDrawLayers = 3;

} // namespace

void buildLevel(Registry& registry, double now) {
    checkLevelTiles(registry);
    Level& level = registry.context<Level>();
    buildTileGrid(registry, level.tilemap);
    createLadders(registry, level.tilemap);

    const uint32_t layerCount = static_cast<uint32_t>(level.tilemap.layers.size());
    const uint32_t charactersLayer = charactersLayerIndex(level.tilemap);
    keepSpareLayerTexturesFor(registry, level.tilemap);
    level.backgroundTextures.clear();
    level.foregroundTextures.clear();
    level.backgroundTextures.reserve(charactersLayer);
    level.foregroundTextures.reserve(layerCount - charactersLayer);
    // Layers before the "Characters" layer bake at their own index. With no such layer,
    // `charactersLayer` equals the layer count, so every layer is background and the foreground
    // list stays empty.
    for (uint32_t i = 0; i < charactersLayer; ++i) {
        level.backgroundTextures.push_back(bakeTilemapLayer(
            registry, level.tilemap.tileSize, level.tilemap.layers[i], static_cast<int32_t>(i)));
    }
    // Foreground layers skip the three character draw layers. With 5 layers and `charactersLayer`
    // 2, layers 2, 3 and 4 draw at 5, 6 and 7.
    for (uint32_t k = 0; charactersLayer + k < layerCount; ++k) {
        level.foregroundTextures.push_back(
            bakeTilemapLayer(registry, level.tilemap.tileSize, level.tilemap.layers[charactersLayer + k],
                             static_cast<int32_t>(charactersLayer + characterDrawLayers + k)));
    }

    createLevelWalls(registry);
    createNpcs(registry, now);

    const Scene& scene = registry.context<Scene>();
    // Exits, entrances, the tilemap and points pass through here too and
    // make nothing: the exits come after every other entity.
    for (const SceneEntity& entity : scene.entities) {
        materializeEntity(registry, entity, false, now);
    }
    for (const SceneEntity& entity : scene.entities) {
        if (entity.type.type == EntityType::exit) {
            createExit(registry, entity);
        }
    }
}

void createLevelWalls(Registry& registry) {
    const Vector2 size = registry.context<Level>().size;
    // The level is centred on the origin, and `size.x - size.x / 2` is half the width. For a width
    // of 320, the walls stand at -168 and 168.
    createLevelWall(registry, {-levelWallDistance - size.x / 2.0f, 0.0f}, {1.0f, size.y});
    createLevelWall(registry, {size.x - size.x / 2.0f + levelWallDistance, 0.0f}, {1.0f, size.y});
}

Entity createLevelWall(Registry& registry, Vector2 centre, Vector2 size) {
    const Entity wall = registry.create();
    registry.add(wall, Ground{});
    PhysicsWorld& world = registry.context<PhysicsWorld>();
    world.collisionGroups.add(wall, "ground");
    const BodyDef definition{
        .shape = rectangleShape(size),
        .density = 2.26f,
        .restitution = 0.0f,
        .isStatic = true,
        .collides = true,
    };
    world.addBody(wall, centre, 1.0f, definition);
    return wall;
}

void unloadLevelTextures(Registry& registry) {
    // Returns early when no level was ever loaded, so this can run before any `loadLevel`.
    if (!registry.hasContext<Level>()) {
        return;
    }
    Level& level = registry.context<Level>();
    keepSpareLayerTextures(registry, level.backgroundTextures);
    keepSpareLayerTextures(registry, level.foregroundTextures);
    // Swapped with empty ones so the capacity goes too: nothing of the
    // level but the textures set aside outlives its scene.
    std::vector<Texture2D>().swap(level.backgroundTextures);
    std::vector<Texture2D>().swap(level.foregroundTextures);
    level.tilemap = Tilemap{};
}

} // namespace zvz
