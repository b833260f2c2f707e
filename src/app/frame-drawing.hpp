// Everything a frame draws, after its step: the world through the camera and
// the heads-up display over it, or the pause menu's active tab instead, and
// always the frame-rate counter.
#pragma once

#include "game/game.hpp"

namespace zvz {

void drawFrame(Game& game);

// The pause menu is the player's: without a player (destroyed, not yet
// respawned) there is no menu, and the world is drawn.
bool pauseMenuOpen(Game& game);

} // namespace zvz
