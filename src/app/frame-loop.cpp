#include "app/frame-drawing.hpp"
#include "app/input.hpp"
#include "entity-world/frame-time.hpp"
#include "game/game.hpp"
#include "interface/pause-menu.hpp"
#include "player/player-component.hpp"
#include "scene/scene-file.hpp"

#include <raylib.h>

namespace zvz {

void Game::frame() {
    advanceFrame(GetTime(), GetFrameTime());
    drawFrame(*this);
}

void Game::advanceFrame(double frameStart, float frameTime) {
    frameStartTime = frameStart;
    // Registered by the start-up; a bare Game record (the loop's own tests) has none.
    if (registry.hasContext<FrameTime>()) {
        registry.context<FrameTime>() = {.start = frameStart, .duration = frameTime};
    }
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
    frameArena.reset();
    if (!registry.valid(player)) {
        // The player of a loaded scene is gone: respawn at the entry scene's
        // "start", carrying nothing; progress comes back from the save records
        // alone. A world no scene was entered into has no one to bring back.
        // A menu opened in the dying step went with the old player, and so
        // does the pause it set: the new player's menu starts closed.
        if (registry.hasContext<Scene>()) {
            paused = false;
            unloadScene();
            enterScene(std::nullopt, entryScenePath, EntranceSelector::key("start"), {0.0f, 0.0f},
                       {0.0f, 0.0f}, fixedClock);
        }
        return;
    }
    Input::update(registry);
    if (registry.get<PlayerComponent>(player).menuOpen) {
        PauseMenu::update(*this);
        Input::clearEdges(registry);
    }
}

} // namespace zvz
