// Start-up steps kept apart from the program entry so tests can run them.
#pragma once

#include "app/game.hpp"

namespace zvz {

// Enters the scene at `scenePath` at the entrance "start", reading the save
// file at `savePath` first.
void enterStartScene(Game& game, std::string_view savePath, std::string_view scenePath);

} // namespace zvz
