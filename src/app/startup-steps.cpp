/*
 * Brings the game up in steps the program entry calls. loadAssets fills the registry's asset
 * contexts, createWorld adds the physics world, the hooks and the draw queues, and enterStartScene
 * enters the first scene. A failing project load or animation init ends the process at once
 * through exitWithoutTeardown with statusLoadFailed.
 */
#include "app/startup-steps.hpp"

#include "actor/death.hpp"
#include "assets/animations.hpp"
#include "assets/asset-hooks.hpp"
#include "assets/entity-type.hpp"
#include "assets/game-font.hpp"
#include "assets/media-registries.hpp"
#include "assets/project.hpp"
#include "dialogues/dialogue-flow.hpp"
#include "physics/physics-world.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"
#include "monsters/forest-boss-hooks.hpp"
#include "player/player-component.hpp"
#include "quests/quest-progress.hpp"
#include "scene/materialize-entity.hpp"
#include "view/camera.hpp"
#include "view/debug-drawing.hpp"
#include "view/draw-list.hpp"

namespace zvz {

void loadAssets(Game& game) {
    Registry& registry = game.registry;
    // A project that fails to load stops here, before the font or any other asset is read.
    if (Result<void> loaded = loadProject(registry, game.projectDirectory, game.cacheDirectory); !loaded) {
        logError("Could not load game: {}", loaded.error());
        exitWithoutTeardown(statusLoadFailed);
    }
    loadFont(registry);
    loadEntityTypes(registry, game.projectDirectory);
    loadTextures(registry);
    loadSounds(registry);
    // Animations is installed empty and then filled in place through registry.context; a failing
    // init is logged twice, by logAnimationsInitFailed and as a load error, before the exit.
    registry.setContext(Animations{});
    if (Result<void> filled = registry.context<Animations>().init(registry); !filled) {
        logAnimationsInitFailed(filled.error());
        logError("Could not load game: {}", filled.error());
        exitWithoutTeardown(statusLoadFailed);
    }
}

void createWorld(Game& game) {
    PhysicsWorld::create(game.registry, Vector2{0, 0});
    // Camera::connectLandingHook, createDrawList and createDebugDrawQueue take the whole Game, the
    // other registrations only its registry; connectDeathHook also receives game.fixedClock.
    Camera::connectLandingHook(game);
    registerPlayerHooks(game.registry);
    registerTalkHooks(game.registry);
    registerQuestHooks(game.registry);
    registerSceneHooks(game.registry);
    registerForestBossHooks(game.registry);
    createDrawList(game);
    createDebugDrawQueue(game);
    registerAssetHooks(game.registry);
    connectDeathHook(game.registry, game.fixedClock);
}

void enterStartScene(Game& game, std::string_view savePath, std::string_view scenePath) {
    game.enterScene(savePath, scenePath, EntranceSelector::key("start"), {0.0f, 0.0f}, {0.0f, 0.0f},
                    game.fixedClock);
}

} // namespace zvz
