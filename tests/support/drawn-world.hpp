// Worlds built directly for the world pass, as the level build and the
// spawners would leave them: the records the camera and the drawing read,
// and bodies carrying sprites. For tests and benchmarks that link the app
// module and open a window.
#pragma once

#include "app/context-records.hpp"
#include "assets/game-font.hpp"
#include "physics/physics-world.hpp"
#include "view/debug-drawing.hpp"
#include "view/draw-list.hpp"

#include <optional>
#include <raylib.h>

namespace zvz::test {

// The start-up's records, raylib's default font as the GameFont, a physics
// world over a level of `levelSize`, the draw list and the debug-draw queue.
inline void prepareWorldDrawing(Game& game, Vector2 levelSize) {
    registerContextRecords(game);
    game.registry.setContext(GameFont{GetFontDefault()});
    PhysicsWorld::create(game.registry, levelSize);
    createDrawList(game);
    createDebugDrawQueue(game);
}

// A static body that collides with nothing, centred on `position`.
inline Entity addStillBody(Registry& registry, Vector2 position, Vector2 size) {
    const Entity entity = registry.create();
    registry.context<PhysicsWorld>().addBody(entity, position, 1.0f,
                                             BodyDef{rectangleShape(size), 1.0f, 0.0f, true, false});
    return entity;
}

// A still body of the texture's size showing the whole texture, on `layer`
// (with the next draw order) or without a layer.
inline Entity addSprite(Registry& registry, Vector2 position, Texture2D texture,
                        std::optional<uint32_t> layer) {
    const Entity entity = addStillBody(
        registry, position, {static_cast<float>(texture.width), static_cast<float>(texture.height)});
    registry.add(entity, TextureComponent{.texture = texture});
    if (layer) {
        registry.add(entity, DrawLayerComponent{.layer = *layer, .order = nextDrawOrder(registry)});
    }
    return entity;
}

} // namespace zvz::test
