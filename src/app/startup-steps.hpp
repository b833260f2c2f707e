// Start-up steps kept apart from the program entry so tests can run them.
#pragma once

#include "game/game.hpp"

namespace zvz {

// The project and asset index, the font, the entity types, the textures and
// the sounds, then the animation sets; each failure ends the program.
void loadAssets(Game& game);

// What the world needs before a scene is entered: the physics world, the
// hooks the modules reach each other through, the draw list, the debug-draw
// queue and the death hook.
void createWorld(Game& game);

// Enters the scene at `scenePath` at the entrance "start", reading the save
// file at `savePath` first.
void enterStartScene(Game& game, std::string_view savePath, std::string_view scenePath);

} // namespace zvz
