// Start-up steps whose systems arrive with their own modules. Each is called
// at its place in the start-up and does nothing yet.
#pragma once

#include "app/game.hpp"

namespace zvz {

// Enters the scene at `scenePath` at the entrance "start", reading the save
// file at `savePath` first.
void enterStartScene(Game& game, std::string_view savePath, std::string_view scenePath);

} // namespace zvz
