#include "app/frame-drawing.hpp"

#include "interface/hud.hpp"
#include "interface/pause-menu-drawing.hpp"
#include "player/player-component.hpp"
#include "view/world-drawing.hpp"

#include <raylib.h>

namespace zvz {

bool pauseMenuOpen(Game& game) {
    Registry& registry = game.registry;
    return registry.valid(game.player) && registry.has<PlayerComponent>(game.player) &&
           registry.get<PlayerComponent>(game.player).menuOpen;
}

void drawFrame(Game& game) {
    BeginDrawing();
    ClearBackground(BLACK);
    if (pauseMenuOpen(game)) {
        // The active tab alone: the world and its debug shapes wait for the
        // menu to close.
        drawPauseMenu(game);
    } else {
        drawWorld(game);
        drawHud(game);
    }
    DrawFPS(5, 1040);
    EndDrawing();
}

} // namespace zvz
