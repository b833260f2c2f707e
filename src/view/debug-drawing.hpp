// Draws the shapes and labels queued during the world step, through the
// camera, and empties the queue.
#pragma once

#include "game/game.hpp"

namespace zvz {

// Registers the empty DebugDrawQueue; once per run.
void createDebugDrawQueue(Game& game);

// Every queued command in the order queued, then the queue is emptied and
// the texts given back. Only inside BeginMode2D / EndMode2D; texts need the
// GameFont.
void drawQueuedShapes(Registry& registry);

} // namespace zvz
