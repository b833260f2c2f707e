// The pictures of inventory items and upgrades, for the heads-up display and
// the pause menu: the first frame of an animation of the item's sprite sheet,
// as a sprite value that the icon drawing takes.
#pragma once

#include "assets/animation-set.hpp"
#include "assets/animations.hpp"
#include "assets/sprite.hpp"
#include "entity-world/registry.hpp"
#include "player/progress.hpp"

#include <cstdint>

namespace zvz {

// The item of a category; `index` tells the two ingredients apart (0
// blueberry, 1 raspberry) and is ignored by the other categories. The first
// animation of the item's sheet, its first frame.
TextureComponent itemIcon(ItemCategory category, uint8_t index, Registry& registry);

// The first frame of the sheet's "Idle" animation; a sheet without one, or an
// animation without frames, is a broken contract.
TextureComponent idleIcon(AnimationSheet sheet, Registry& registry);

} // namespace zvz
