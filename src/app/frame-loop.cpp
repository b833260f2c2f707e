#include "app/frame-drawing.hpp"
#include "app/game.hpp"

#include <raylib.h>

namespace zvz {

void Game::frame() {
    advanceFrame(GetTime(), GetFrameTime());
    drawFrame(*this);
}

void Game::advanceFrame(double frameStart, float frameTime) {
    frameStartTime = frameStart;
    const float dt = paused ? 0.0f : std::min(frameTime, frameTimeClamp);
    realClock += dt;
    stepAccumulator += dt;

    preUpdate();

    while (stepAccumulator >= fixedStepLength) {
        // The step sees its own end time as its now.
        fixedClock += fixedStepLength;
        update(static_cast<float>(fixedStepLength));
        stepAccumulator -= fixedStepLength;
    }
}

void Game::preUpdate() {
    frameArena.release();
    // The respawn of a destroyed player, input polling and the pause menu
    // join here as their modules arrive.
}

} // namespace zvz
