#include "travel/scene-transition.hpp"

#include "assets/project.hpp"
#include "physics/rigid-body.hpp"
#include "physics/spatial-index.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"
#include "player/player-component.hpp"

#include <string>

namespace zvz {

Vector2 exitArrivalOffset(Vector2 position, Vector2 areaMin, Vector2 areaMax, bool isVertical) {
    const Vector2 centre{areaMin.x + (areaMax.x - areaMin.x) * 0.5f,
                         areaMin.y + (areaMax.y - areaMin.y) * 0.5f};
    const Vector2 mirror = isVertical ? Vector2{1.0f, -1.0f} : Vector2{-1.0f, 1.0f};
    return {(position.x - centre.x) * mirror.x, (position.y - centre.y) * mirror.y};
}

void changeScene(Game& game, std::string_view scenePath, const EntranceSelector& entrance, Vector2 offset,
                 Vector2 velocity) {
    game.carriedPlayer = carryPlayer(game);
    // The devices of the scene being left must come back as they are now when
    // the player returns; without a world save yet, the whole world's record
    // starts one.
    std::optional<SaveData>& worldSave = game.saves.worldSave;
    if (worldSave) {
        SaveData::collectDeviceStates(*worldSave, game.registry, game.deviceClock());
    } else {
        worldSave = SaveData::fromWorld(game.registry, game.player, std::nullopt, game.deviceClock());
    }
    game.unloadScene();
    game.enterScene(std::nullopt, scenePath, entrance, offset, velocity, game.fixedClock);
}

void changeSceneViaExit(Game& game, const Exit& exit) {
    // Copied first: `exit` may live in the scene that is about to go.
    const std::string scenePath = exit.scenePath;
    const std::string entranceKey = exit.entranceKey;
    const RigidBody& body = game.registry.get<RigidBody>(game.player);
    const Vector2 velocity = body.velocity();
    const Vector2 offset = exitArrivalOffset(body.position(), exit.area.min, exit.area.max, exit.isVertical);
    changeScene(game, scenePath, EntranceSelector::key(entranceKey), offset, velocity);
}

void startSceneTransition(Game& game, SceneTransition transition) {
    if (const ToScene* toScene = std::get_if<ToScene>(&transition)) {
        changeSceneById(game, toScene->sceneId, toScene->entranceId);
    } else {
        changeSceneViaExit(game, std::get<Exit>(transition));
    }
}

void changeSceneById(Game& game, const Uuid& sceneId, const Uuid& entranceId) {
    const std::optional<std::string_view> path = game.registry.context<Project>().assetIndex.get(sceneId);
    if (!path) {
        logSceneFileNotFound(sceneId);
        exitWithoutTeardown(1);
    }
    // The index outlives scenes, but a copy keeps the path independent of it.
    const std::string scenePath(*path);
    changeScene(game, scenePath, EntranceSelector::id(entranceId), {0.0f, 0.0f}, {0.0f, 0.0f});
}

namespace {

// The first exit, in its storage's dense order, whose area overlaps the body
// of an entity with a `PlayerComponent`. The query leaves out bodies whose
// entities were destroyed since the tree was last built (a pickup taken or a
// monster killed earlier in this step), so a stale handle never gets here.
std::optional<Exit> exitHoldingPlayer(Registry& registry) {
    TypedStorage<Exit>& exits = registry.storageFor<Exit>();
    const SpatialIndex& index = registry.context<SpatialIndex>();
    for (size_t position = 0; position < exits.set().size(); ++position) {
        const Exit& exit = exits.valueAt(position);
        for (const QueryHit& hit : index.lentQuery(exit.area)) {
            if (hit.kind == QueryHit::Kind::body && registry.has<PlayerComponent>(hit.entity)) {
                return exit;
            }
        }
    }
    return std::nullopt;
}

} // namespace

bool processSceneTransition(Game& game) {
    Registry& registry = game.registry;
    if (const std::optional<ToScene> pending = registry.get<PlayerComponent>(game.player).pendingTransition) {
        startSceneTransition(game, *pending);
        // The request came along in the carried record; it is done now.
        registry.get<PlayerComponent>(game.player).pendingTransition.reset();
        return true;
    }
    if (std::optional<Exit> exit = exitHoldingPlayer(registry)) {
        startSceneTransition(game, std::move(*exit));
        return true;
    }
    return false;
}

void logSceneFileNotFound(const Uuid& sceneId) {
    logError("Could not find scene file name for id {}", sceneId);
}

} // namespace zvz
