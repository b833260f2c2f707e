// Everything a frame draws, after its step.
#pragma once

#include "app/game.hpp"

namespace zvz {

void drawFrame(const Game& game);

} // namespace zvz
