#include "travel/scene-unload.hpp"

#include "actor/death.hpp"
#include "scene/level-build.hpp"
#include "scene/scene-file.hpp"

#include <vector>

namespace zvz {

void destroySceneEntities(Game& game) {
    Registry& registry = game.registry;
    // Collected before any goes, then each checked again, so that an entity
    // a removal listener already took is skipped rather than fatal.
    std::vector<Entity> live;
    for (Entity entity : registry.liveEntities()) {
        live.push_back(entity);
    }
    for (Entity entity : live) {
        if (registry.valid(entity)) {
            destroyEntity(registry, entity);
        }
    }
}

void Game::unloadScene() {
    destroySceneEntities(*this);
    unloadLevelTextures(registry);
    if (registry.hasContext<Scene>()) {
        registry.removeContext<Scene>();
    }
    sceneFileArena.release();
}

} // namespace zvz
