// A game started in this process by the start-up's own steps: the context
// records, the project's assets, the world, and a scene entered at its
// entrance "start". For tests and benchmarks that link the app module; the
// window and the audio device must be open. A failure ends the program with
// the start-up's own lines, as the game does.
#pragma once

#include "app/configuration.hpp"
#include "app/context-records.hpp"
#include "app/startup-steps.hpp"
#include "game/game.hpp"

#include <string>
#include <string_view>

namespace zvz::test {

// `scene` is relative to `project`; the save file at `savePath` is read
// first; without one the game starts fresh after the reader's two lines.
inline void startGame(Game& game, const std::string& project, std::string_view scene,
                      std::string_view savePath) {
    game.projectDirectory = project;
    game.assetDirectory = project;
    game.cacheDirectory = cacheDirectory(project);
    registerContextRecords(game);
    loadAssets(game);
    createWorld(game);
    game.entryScenePath = entryScenePath(project, scene);
    enterStartScene(game, savePath, game.entryScenePath);
    // Every system once before the first frame, as the start-up does.
    game.update(0.0f);
}

} // namespace zvz::test
