// The world as one frame shows it, through the 2D camera: the layered
// sprites, the sprites without a layer, the body outlines of the C key, the
// colour rectangles, the fog of war and the queued debug shapes.
#pragma once

#include "game/game.hpp"

namespace zvz {

void drawWorld(Game& game);

// Hides the invincible player every other drawn frame and shows it again
// once the invincibility is gone; the world pass leaves his arm, shield,
// weapon and lens out while he is hidden. Once per drawn world frame.
void blinkPlayer(Game& game);

} // namespace zvz
