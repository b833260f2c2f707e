#include "app/frame-drawing.hpp"

#include "app/hud.hpp"
#include "app/world-drawing.hpp"

#include <raylib.h>

namespace zvz {

namespace {

// The pause menu is the player's: without a player there is no menu.
bool pauseMenuOpen(Game& game) {
    static_cast<void>(game);
    return false;
}

} // namespace

void drawFrame(Game& game) {
    BeginDrawing();
    ClearBackground(BLACK);
    if (pauseMenuOpen(game)) {
        // The menu's active tab is drawn here, alone: the world and its debug
        // shapes wait for the menu to close.
    } else {
        drawWorld(game);
        drawHud(game);
    }
    DrawFPS(5, 1040);
    EndDrawing();
}

} // namespace zvz
