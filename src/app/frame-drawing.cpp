#include "app/frame-drawing.hpp"

#include <raylib.h>

namespace zvz {

void drawFrame(const Game& game) {
    static_cast<void>(game);
    BeginDrawing();
    ClearBackground(BLACK);
    // The world through the camera and the heads-up display, or the pause
    // menu's active tab, are drawn here once they exist.
    DrawFPS(5, 1040);
    EndDrawing();
}

} // namespace zvz
