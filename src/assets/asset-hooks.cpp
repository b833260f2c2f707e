/*
 * Puts the asset module's animation and sound playback into the registry as its AssetHooks context
 * record.
 */
#include "assets/asset-hooks.hpp"

#include "actor/service-hooks.hpp"
#include "assets/animation-playback.hpp"
#include "assets/asset-lookup.hpp"

namespace zvz {

void registerAssetHooks(Registry& registry) {
    AssetHooks hooks;
    hooks.playAnimation = playAnimation;
    hooks.playSound = playSound;
    registry.setContext(hooks);
}

} // namespace zvz
