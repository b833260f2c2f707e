// A game started in this process by the start-up's own steps: the context
// records, the project's assets, the world, and a scene entered at its
// entrance "start". For tests and benchmarks that link the app module; the
// window and the audio device must be open. A failure ends the program with
// the start-up's own lines, as the game does.
#pragma once

#include "app/configuration.hpp"
#include "app/context-records.hpp"
#include "app/startup-steps.hpp"
#include "entity-world/random-source.hpp"
#include "game/game.hpp"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace zvz::test {

// `scene` is relative to `project`; the save file at `savePath` is read
// first; without one the game starts fresh after the reader's two lines.
// With a seed, the game's own draws (ids, monsters, drops) follow it, so a
// run replays exactly; without one they come from the system's entropy.
inline void startGame(Game& game, const std::string& project, std::string_view scene,
                      std::string_view savePath, std::optional<uint64_t> seed = std::nullopt) {
    game.projectDirectory = project;
    game.assetDirectory = project;
    game.cacheDirectory = cacheDirectory(project);
    registerContextRecords(game);
    if (seed) {
        std::seed_seq ids{static_cast<uint32_t>(*seed), static_cast<uint32_t>(*seed >> 32), 1u};
        std::seed_seq draws{static_cast<uint32_t>(*seed), static_cast<uint32_t>(*seed >> 32), 2u};
        game.registry.context<Io>().random = RandomGenerator(ids);
        game.registry.context<RandomSource>().random = RandomGenerator(draws);
    }
    loadAssets(game);
    createWorld(game);
    game.entryScenePath = entryScenePath(project, scene);
    enterStartScene(game, savePath, game.entryScenePath);
    // Every system once before the first frame, as the start-up does.
    game.update(0.0f);
}

} // namespace zvz::test
