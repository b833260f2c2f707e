// Start-up time as a player meets it: from starting the game process to the
// first frame on screen (the frame-rate counter lit in the window), on the
// complete minimal project and on the demo project. The clock is read around
// the launch and the wait only; the window is then closed and the process
// awaited outside the measurement.
//
// And the wait a player meets at every exit: from the world step in which the
// player's body is found in an exit's area to the end of the first step of
// the new scene, on the demo scene with the largest level, in this process.
// It also reports how much resident memory the transitions left behind.
//
// Needs a display and an audio device: run it under xvfb-run with
// ALSA_CONFIG_PATH pointing at tests/null-alsa.conf.
#include "app/configuration.hpp"
#include "app/context-records.hpp"
#include "app/startup-steps.hpp"
#include "assets/project.hpp"
#include "game/game.hpp"
#include "physics/rigid-body.hpp"
#include "platform/paths.hpp"
#include "scene/exit.hpp"
#include "scene/scene-file.hpp"
#include "support/resident-memory.hpp"
#include "support/run-program.hpp"
#include "support/temporary-directory.hpp"
#include "support/test-project.hpp"
#include "support/x-window.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <optional>
#include <raylib.h>
#include <string>

namespace zvz {
namespace {

ProgramLaunch launchOn(const std::string& project, const TemporaryDirectory& workingDirectory) {
    ProgramLaunch launch;
    launch.args = {ZVZ_GAME_BINARY, "--project", project, "--assets", project};
    launch.removedVariables = {"QM_PROJECT_DIR", "QM_ASSET_DIR", "QM_OVERRIDE_SCENE", "QM_DEFAULT_SCENE"};
    launch.workingDirectory = workingDirectory.root().string();
    return launch;
}

void measureStartUp(benchmark::State& state, const std::string& project) {
    XWindowProbe probe;
    if (!probe.connected()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    TemporaryDirectory workingDirectory;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        RunningProgram game(launchOn(project, workingDirectory));
        bool drawn = false;
        while (!drawn && !game.poll().has_value()) {
            drawn = probe.find("Zevu Vuziduzu ZOZ", game.pid()) && probe.countLitPixels(0, 1035, 200, 30) > 0;
        }
        const auto firstFrame = std::chrono::steady_clock::now();
        if (!drawn) {
            state.SkipWithError(
                ("the game ended before its first frame: " + game.standardErrorSoFar()).c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(firstFrame - start).count());
        probe.requestClose();
        game.wait();
    }
}

void minimalProjectStartUp(benchmark::State& state) {
    const TemporaryDirectory directory;
    const std::string project = (directory.root() / "project").string();
    minimalProject().write(project);
    measureStartUp(state, project);
}

void demoProjectStartUp(benchmark::State& state) {
    measureStartUp(state, ZVZ_DEMO_PROJECT_DIR);
}

struct SceneStart {
    std::string path;
    std::string entranceKey;
};

// The scene whose level file is the largest, entered at its first entrance.
std::optional<SceneStart> sceneWithLargestLevel(const Project& project) {
    std::optional<SceneStart> largest;
    std::uintmax_t largestLevel = 0;
    for (const auto& [id, path] : project.assetIndex) {
        if (!path.ends_with(".scene.json")) {
            continue;
        }
        const Result<Scene> scene = readSceneFile(path);
        if (!scene) {
            continue;
        }
        const SceneEntity* tilemap = nullptr;
        const SceneEntity* entrance = nullptr;
        for (const SceneEntity& entity : scene->entities) {
            if (!tilemap && entity.type.type == EntityType::tilemap) {
                tilemap = &entity;
            }
            if (!entrance && entity.type.type == EntityType::entrance) {
                entrance = &entity;
            }
        }
        if (!tilemap || !entrance) {
            continue;
        }
        const std::optional<std::string_view> level =
            project.assetIndex.get(tilemap->type.as<EntityTilemap>().tilemapId);
        std::error_code error;
        const std::uintmax_t size = level ? std::filesystem::file_size(fileSystemPath(*level), error) : 0;
        if (!error && size > largestLevel) {
            largestLevel = size;
            largest = SceneStart{path, entrance->type.as<EntityEntrance>().key};
        }
    }
    return largest;
}

void stepWorld(Game& game) {
    game.fixedClock += fixedStepLength;
    game.update(static_cast<float>(fixedStepLength));
}

// Each iteration puts an exit around the player leading back into the same
// scene (untimed), then times the step that finds it, tears the scene down
// and enters it again, and the new scene's first step.
void demoSceneTransition(benchmark::State& state) {
    if (!XWindowProbe().connected()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    SetTraceLogLevel(LOG_WARNING);
    SetConfigFlags(FLAG_WINDOW_HIDDEN);
    InitWindow(screenWidth, screenHeight, windowTitle);
    InitAudioDevice();
    {
        Game game;
        game.projectDirectory = ZVZ_DEMO_PROJECT_DIR;
        game.cacheDirectory = cacheDirectory(game.projectDirectory);
        registerContextRecords(game);
        loadAssets(game);
        createWorld(game);
        const std::optional<SceneStart> start = sceneWithLargestLevel(game.registry.context<Project>());
        if (!start) {
            state.SkipWithError("the demo project has no scene with a level and an entrance");
            return;
        }
        state.SetLabel(std::string(baseName(start->path)));
        game.enterScene(std::nullopt, start->path, EntranceSelector::key(start->entranceKey), {}, {},
                        game.fixedClock);
        const auto crossOnce = [&] {
            const Vector2 at = game.registry.get<RigidBody>(game.player).position();
            game.registry.createWithComponent(Exit{
                .scenePath = start->path, .entranceKey = start->entranceKey, .area = exitArea(at, {2, 2})});
        };
        stepWorld(game);
        for (int i = 0; i < 10; ++i) { // let the allocators settle before memory is read
            crossOnce();
            stepWorld(game);
            stepWorld(game);
        }
        const long residentBefore = test::residentKilobytes();
        for (auto _ : state) {
            state.PauseTiming();
            crossOnce();
            state.ResumeTiming();
            stepWorld(game); // the exit is hit: unload, enter
            stepWorld(game); // the new scene's first step
        }
        state.counters["resident_kb_growth"] =
            static_cast<double>(test::residentKilobytes() - residentBefore);
        game.unloadScene();
        game.deinit();
    }
    CloseAudioDevice();
    CloseWindow();
}

BENCHMARK(minimalProjectStartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(demoProjectStartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(demoSceneTransition)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
} // namespace zvz

BENCHMARK_MAIN();
