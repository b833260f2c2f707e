#include "view/world-drawing.hpp"

#include "actor/invincibility.hpp"
#include "devices/fog-of-war.hpp"
#include "monsters/forest-boss.hpp"
#include "physics/bounds.hpp"
#include "physics/spatial-index.hpp"
#include "view/debug-drawing.hpp"
#include "view/draw-list.hpp"
#include "view/screen.hpp"
#include "view/sprite-drawing.hpp"

#include <array>
#include <raylib.h>
#include <variant>
#include <vector>

namespace zvz {

namespace {

constexpr Color outlineRed{230, 41, 55, 255};

// The blink hides the body by `Invisible` on the player alone; his layers
// keep their own tags, which his states set, and so are left out here for as
// long as the body is hidden: they never show without it.
bool hiddenWithPlayer(Game& game, Entity entity) {
    Registry& registry = game.registry;
    return registry.valid(game.player) && registry.has<Invisible>(game.player) &&
           (entity == game.playerArm || entity == game.playerShield || entity == game.playerWeapon ||
            entity == game.playerLens);
}

void drawLayeredSprites(Game& game, DrawList& drawList, Registry& registry) {
    for (const Entity entity : sortedLayeredSprites(drawList, registry)) {
        if (drawList.textures->set().contains(entity) && !hiddenWithPlayer(game, entity)) {
            drawSprite(drawList.bodies->valueOf(entity), drawList.textures->valueOf(entity));
        }
    }
}

// Last stored body first; `Invisible` does not hide these.
void drawUnlayeredSprites(DrawList& drawList) {
    const std::span<const Entity> bodies = drawList.bodies->set().dense();
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) {
        if (!drawList.layers->set().contains(*it) && drawList.textures->set().contains(*it)) {
            drawSprite(drawList.bodies->valueOf(*it), drawList.textures->valueOf(*it));
        }
    }
}

// White for the bodies the quadtree was last built from, red for bodies made
// since (an index the tree saw may have gone to a new entity meanwhile).
void drawBodyOutlines(DrawList& drawList, Registry& registry) {
    std::vector<Entity> treeEntityAt;
    for (const Entity entity : registry.context<SpatialIndex>().tree.ids) {
        if (entity.index() >= treeEntityAt.size()) {
            treeEntityAt.resize(entity.index() + 1);
        }
        treeEntityAt[entity.index()] = entity;
    }
    for (const Entity entity : drawList.bodies->set().dense()) {
        const RigidBody& body = drawList.bodies->valueOf(entity);
        if (const auto* circle = std::get_if<CircleShape>(&body.definition.shape)) {
            DrawCircleLinesV(centreOf(body.bounds()), circle->radius, WHITE);
            continue;
        }
        std::array<Vector2, 5> corners{
            Vector2{body.aabbMin.x, body.aabbMin.y}, Vector2{body.aabbMax.x, body.aabbMin.y},
            Vector2{body.aabbMax.x, body.aabbMax.y}, Vector2{body.aabbMin.x, body.aabbMax.y},
            Vector2{body.aabbMin.x, body.aabbMin.y}};
        const uint32_t index = body.entity.index();
        const bool inTree = index < treeEntityAt.size() && treeEntityAt[index] == body.entity;
        DrawLineStrip(corners.data(), static_cast<int>(corners.size()), inTree ? WHITE : outlineRed);
    }
}

// The forest boss's rectangles go under all others: they are drawn in a
// first walk of their own.
void drawColourRectangles(Registry& registry) {
    TypedStorage<RigidBody>& bodies = registry.storageFor<RigidBody>();
    TypedStorage<Tint>& tints = registry.storageFor<Tint>();
    for (const bool bosses : {true, false}) {
        for (const Entity entity : registry.view<Tint, RigidBody>()) {
            if (registry.has<ForestBoss>(entity) != bosses) {
                continue;
            }
            const RigidBody& body = bodies.valueOf(entity);
            DrawRectangleV(body.aabbMin, {body.aabbMax.x - body.aabbMin.x, body.aabbMax.y - body.aabbMin.y},
                           tints.valueOf(entity).color);
        }
    }
}

// The fog-of-war areas, hidden or fading, in the storage's order: each fills
// its body's box in black at its opacity. The fade runs on the real clock of
// the frame, so it stays smooth between world steps.
void drawFogOfWar(Registry& registry, double realClock) {
    TypedStorage<FogOfWar>& fogs = registry.storageFor<FogOfWar>();
    for (const Entity entity : fogs.set().dense()) {
        const FogOfWar& fog = fogs.valueOf(entity);
        if (!fog.isDrawn() || !registry.has<RigidBody>(entity)) {
            continue;
        }
        const Bounds box = registry.get<RigidBody>(entity).bounds();
        const Vector2 size{box.max.x - box.min.x, box.max.y - box.min.y};
        const Vector2 centre = centreOf(box);
        DrawRectanglePro({centre.x, centre.y, size.x, size.y}, {size.x / 2, size.y / 2}, 0.0f,
                         ColorAlpha(BLACK, static_cast<float>(fog.alphaAt(realClock))));
    }
}

} // namespace

void blinkPlayer(Game& game) {
    Registry& registry = game.registry;
    if (!registry.valid(game.player)) {
        return;
    }
    if (registry.has<Invincible>(game.player)) {
        if (registry.has<Invisible>(game.player)) {
            registry.remove<Invisible>(game.player);
        } else {
            registry.add(game.player, Invisible{});
        }
    } else {
        registry.remove<Invisible>(game.player);
    }
}

void drawWorld(Game& game) {
    Registry& registry = game.registry;
    const Screen& screen = registry.context<Screen>();
    Camera2D& camera = registry.context<Camera2D>();
    camera.offset = {screen.centreX, screen.centreY};
    BeginMode2D(camera);

    blinkPlayer(game);
    DrawList& drawList = registry.context<DrawList>();
    if (IsKeyPressed(KEY_C)) {
        drawList.showBodyOutlines = !drawList.showBodyOutlines;
    }
    drawLayeredSprites(game, drawList, registry);
    drawUnlayeredSprites(drawList);
    if (drawList.showBodyOutlines) {
        drawBodyOutlines(drawList, registry);
    }
    drawColourRectangles(registry);
    drawFogOfWar(registry, game.realClock);
    drawQueuedShapes(registry);

    EndMode2D();
}

} // namespace zvz
