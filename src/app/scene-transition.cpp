#include "app/scene-transition.hpp"

#include "assets/project.hpp"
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
        SaveData::collectDeviceStates(*worldSave, game.registry);
    } else {
        worldSave = SaveData::fromWorld(game.registry, game.player, std::nullopt);
    }
    game.unloadScene();
    game.enterScene(std::nullopt, scenePath, entrance, offset, velocity, game.fixedClock);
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

bool processSceneTransition(Game& game) {
    const std::optional<ToScene> pending = game.registry.get<PlayerComponent>(game.player).pendingTransition;
    if (pending) {
        changeSceneById(game, pending->sceneId, pending->entranceId);
        // The request came along in the carried record; it is done now.
        game.registry.get<PlayerComponent>(game.player).pendingTransition.reset();
        return true;
    }
    // Exits: the first Exit whose area holds the player's body, in storage order.
    return false;
}

void logSceneFileNotFound(const Uuid& sceneId) {
    logError("Could not find scene file name for id {}", sceneId);
}

} // namespace zvz
