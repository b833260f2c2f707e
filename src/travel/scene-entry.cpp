// Entering a scene builds its whole world from nothing, in an order the
// pieces rely on: the level's size before the player, the player before the
// level build (materialisers read its flags), the saved progress before the
// carried state (carried wins), the camera after the player stands, the
// saved device states over the devices the level build has just made.
#include "actor/health.hpp"
#include "game/game.hpp"
#include "platform/panic.hpp"
#include "player/player-component.hpp"
#include "player/spawn-player.hpp"
#include "save/save-file-reader.hpp"
#include "scene/layer-baking.hpp"
#include "scene/level-build.hpp"
#include "scene/level-file.hpp"
#include "scene/scene-file.hpp"
#include "travel/device-restore.hpp"
#include "view/camera.hpp"

namespace zvz {

namespace {

void logEntranceNotFound(const EntranceSelector& selector) {
    if (const std::string* key = std::get_if<std::string>(&selector.value)) {
        logEntranceNotFoundByKey(*key);
    } else {
        logEntranceNotFoundById(std::get<Uuid>(selector.value));
    }
}

// The saved maximum health (as the health too), inventory, upgrades and
// progression, on every entry: a respawn brings back what was last saved.
void applyLatestSave(Registry& registry, Entity player, const SaveData& save) {
    HealthComponent& health = registry.get<HealthComponent>(player);
    health.health = save.maxHealth;
    health.maxHealth = save.maxHealth;
    PlayerComponent& record = registry.get<PlayerComponent>(player);
    record.inventory = save.inventory;
    record.upgrades = save.upgrades;
    record.progression = save.progression;
}

} // namespace

void Game::enterScene(std::optional<std::string_view> savePathToRead, std::string_view scenePath,
                      const EntranceSelector& entrance, Vector2 offset, Vector2 velocity, double now) {
    if (savePathToRead) {
        loadSaveFile(registry, saves, *savePathToRead, now);
    }

    loadSceneFile(registry, scenePath);
    loadLevelOfScene(registry, largestTextureSide);

    // Looked up before anything of the new scene is built, so a bad selector
    // ends the program with nothing half made.
    const std::optional<Vector2> entrancePosition = findEntrance(registry.context<Scene>(), entrance);
    if (!entrancePosition) {
        logEntranceNotFound(entrance);
        exitWithoutTeardown(statusLoadFailed);
    }
    const Vector2 start{entrancePosition->x + offset.x, entrancePosition->y + offset.y};
    const PlayerEntities spawned =
        spawnPlayer(registry, start, velocity, registry.context<Level>().charactersLayer);
    player = spawned.player;
    playerArm = spawned.arm;
    playerShield = spawned.shield;
    playerWeapon = spawned.weapon;
    playerLens = spawned.lens;
    if (saves.latestSave) {
        applyLatestSave(registry, player, *saves.latestSave);
    }
    // After the save, so that what the player carries across a scene change wins.
    if (carriedPlayer) {
        restoreCarriedPlayer(*this, *carriedPlayer);
        carriedPlayer.reset();
    }
    buildLevel(now);
    Camera::snapOnSceneEntry(*this);
    if (saves.worldSave) {
        restoreDeviceStates(registry, *saves.worldSave, now);
    }
}

void Game::buildLevel(double now) {
    zvz::buildLevel(registry, now);
}

} // namespace zvz
