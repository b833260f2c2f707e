// Shutdown: what the start-up built is released in its fixed order, while
// the window and the audio device are still open.

#include "actor/debug-draw-queue.hpp"
#include "assets/animations.hpp"
#include "assets/entity-type.hpp"
#include "assets/game-font.hpp"
#include "assets/media-registries.hpp"
#include "assets/placeholder-sprite.hpp"
#include "assets/project.hpp"
#include "entity-world/allocators.hpp"
#include "game/game.hpp"
#include "physics/collisions.hpp"
#include "physics/physics-world.hpp"
#include "physics/spatial-index.hpp"
#include "platform/log.hpp"
#include "scene/layer-baking.hpp"
#include "scene/level-build.hpp"
#include "state-machine/deferred-actions.hpp"
#include "view/draw-list.hpp"

namespace zvz {

void Game::deinit() {
    // In the fixed release order, the level's layer textures first.
    unloadLevelTextures(registry);
    unloadSpareLayerTextures(registry);
    registry.removeContext<DeferredActions>();
    clearCollisions(registry);
    registry.removeContext<Animations>();
    // Textures and sounds are not unloaded one by one: closing the window and
    // the audio device releases them.
    registry.removeContext<TextureRegistry>();
    registry.removeContext<SoundRegistry>();
    registry.removeContext<EntityTypeRegistry>();
    unloadPlaceholderTexture(registry);
    registry.removeContext<DebugDrawQueue>();
    registry.removeContext<PhysicsWorld>();
    registry.removeContext<SpatialIndex>();
    releaseDrawList(registry);
    unloadFont(registry);
    registry.removeContext<Project>();
    registry.removeContext<FrameAllocator>();
    frameArena.reset();
    logInfo("Deinitializing lens-beam.LensBeam");
    // The registry, with every component and the remaining records, and the
    // arenas go with the record itself; none of them holds anything raylib
    // would have to release.
}

} // namespace zvz
