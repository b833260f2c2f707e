// Start-up steps whose systems arrive with their own modules. Each is called
// at its place in the start-up and does nothing yet.
#pragma once

#include "app/game.hpp"

namespace zvz {

// Registers the DrawList and ties its reset to the creation of bodies.
void createDrawList(Game& game);

// Registers the queue of shapes and labels drawn over the world.
void createDebugDrawQueue(Game& game);

// Enters the scene at `scenePath` at the entrance "start", reading the save
// file at `savePath` first.
void enterStartScene(Game& game, std::string_view savePath, std::string_view scenePath);

} // namespace zvz
