// What the entity world's dying needs from this module: playing a death
// animation and a death sound.
#pragma once

#include "entity-world/registry.hpp"

namespace zvz {

// Registers the AssetHooks record with `playAnimation` and `playSound`; once,
// at start-up, after the assets are loaded.
void registerAssetHooks(Registry& registry);

} // namespace zvz
