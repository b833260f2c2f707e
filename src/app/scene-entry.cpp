// Entering a scene builds its whole world from nothing, in an order the
// pieces rely on: the level's size before the player, the player before the
// level build (materialisers read its flags), the saved progress before the
// carried state (carried wins), the camera after the player stands.
#include "app/camera.hpp"
#include "app/game.hpp"
#include "platform/panic.hpp"
#include "player/spawn-player.hpp"
#include "scene/level-file.hpp"
#include "scene/scene-file.hpp"

namespace zvz {

namespace {

constexpr int statusLoadFailed = 1;

void logEntranceNotFound(const EntranceSelector& selector) {
    if (const std::string* key = std::get_if<std::string>(&selector.value)) {
        logEntranceNotFoundByKey(*key);
    } else {
        logEntranceNotFoundById(std::get<Uuid>(selector.value));
    }
}

} // namespace

void Game::enterScene(std::optional<std::string_view> savePathToRead, std::string_view scenePath,
                      const EntranceSelector& entrance, Vector2 offset, Vector2 velocity, double now) {
    static_cast<void>(savePathToRead); // Save file: loadSaveFile(registry, saves, *savePathToRead).
    static_cast<void>(now);

    loadSceneFile(registry, scenePath);
    loadLevelOfScene(registry);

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
    // Latest save: its maximum health, inventory, upgrades and progression onto the player.

    if (carriedPlayer) {
        restoreCarriedPlayer(*this, *carriedPlayer);
        carriedPlayer.reset();
    }
    // Level build: buildLevel(registry, now).
    Camera::snapOnSceneEntry(*this);
    // Device states from the world save: no device kind exists yet.
}

} // namespace zvz
