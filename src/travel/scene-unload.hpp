// Taking a scene down before the next one is entered.
#pragma once

#include "game/game.hpp"

namespace zvz {

// Destroys every live entity in handle-table order: the player and its
// layers, the level's and the scene's entities and everything spawned since.
void destroySceneEntities(Game& game);

} // namespace zvz
