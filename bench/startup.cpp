// Start-up time as a player meets it: from starting the game process to the
// first frame on screen (the frame-rate counter lit in the window), on the
// complete minimal project and on the demo project. The clock is read around
// the launch and the wait only; the window is then closed and the process
// awaited outside the measurement.
//
// And the wait a player meets at every exit: from the world step in which the
// player's body is found in an exit's area to the end of the first step of
// the new scene, on the demo scene with the largest level, in this process.
// It also reports how much resident memory the transitions left behind. And
// the same wait for every demo scene, interleaved, beside the size of its
// level, to hold each scene's time against how much it has to bake.
//
// Needs a display and an audio device: run it under xvfb-run with
// ALSA_CONFIG_PATH pointing at tests/null-alsa.conf.
#include "app/configuration.hpp"
#include "app/context-records.hpp"
#include "app/startup-steps.hpp"
#include "assets/project.hpp"
#include "game/game.hpp"
#include "physics/rigid-body.hpp"
#include "platform/heap-thresholds.hpp"
#include "platform/paths.hpp"
#include "scene/exit.hpp"
#include "scene/layer-baking.hpp"
#include "scene/level-file.hpp"
#include "scene/scene-file.hpp"
#include "support/resident-memory.hpp"
#include "support/run-program.hpp"
#include "support/temporary-directory.hpp"
#include "support/test-project.hpp"
#include "support/x-window.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <raylib.h>
#include <string>
#include <sys/resource.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <vector>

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
    std::uintmax_t levelBytes = 0;
};

// Every scene that has a level and an entrance, entered at its first
// entrance, with the size of its level file, in the asset index's order.
std::vector<SceneStart> scenesWithLevels(const Project& project) {
    std::vector<SceneStart> scenes;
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
        if (!error) {
            scenes.push_back(SceneStart{path, entrance->type.as<EntityEntrance>().key, size});
        }
    }
    return scenes;
}

// The scene whose level file is the largest.
std::optional<SceneStart> sceneWithLargestLevel(const Project& project) {
    std::optional<SceneStart> largest;
    for (SceneStart& scene : scenesWithLevels(project)) {
        if (scene.levelBytes > 0 && (!largest || scene.levelBytes > largest->levelBytes)) {
            largest = std::move(scene);
        }
    }
    return largest;
}

// The processor time this thread has used, in seconds: the game's work of a
// scene change is on the main thread, and the shared machine's other load
// does not count in it as it does in the wall clock.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The page faults of the whole process so far that the kernel served
// without reading a disk: a block of fresh memory costs one per 4 KiB.
long minorPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void stepWorld(Game& game) {
    game.fixedClock += fixedStepLength;
    game.update(static_cast<float>(fixedStepLength));
}

// The demo game in a hidden window, loaded as the game loads it, before any
// scene is entered; the window closes with it. Without a display it stays
// closed and loads nothing.
class DemoGameInWindow {
  public:
    DemoGameInWindow() {
        if (!display_.connected()) {
            return;
        }
        setHeapThresholds(); // as the game's main does first
        SetTraceLogLevel(LOG_WARNING);
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
        InitWindow(screenWidth, screenHeight, windowTitle);
        if (!IsWindowReady()) {
            return;
        }
        InitAudioDevice();
        game_.emplace();
        game_->projectDirectory = ZVZ_DEMO_PROJECT_DIR;
        game_->cacheDirectory = cacheDirectory(game_->projectDirectory);
        registerContextRecords(*game_);
        loadAssets(*game_);
        createWorld(*game_);
    }
    DemoGameInWindow(const DemoGameInWindow&) = delete;
    DemoGameInWindow& operator=(const DemoGameInWindow&) = delete;
    ~DemoGameInWindow() {
        if (!game_) {
            return;
        }
        game_->unloadScene();
        game_->deinit();
        game_.reset();
        CloseAudioDevice();
        CloseWindow();
    }

    // The window is open and the game loaded; false when no window could open.
    bool open() const { return game_.has_value(); }
    Game& game() { return *game_; }

    // The first scene entered, as the start-up enters the entry scene, and
    // its first step.
    void enterFirst(const SceneStart& scene) {
        game_->enterScene(std::nullopt, scene.path, EntranceSelector::key(scene.entranceKey), {}, {},
                          game_->fixedClock);
        stepWorld(*game_);
    }

    // Puts an exit to `scene` around the player, as the level build makes
    // one; the next world step finds it and changes the scene.
    void exitAroundPlayerTo(const SceneStart& scene) {
        const Vector2 at = game_->registry.get<RigidBody>(game_->player).position();
        game_->registry.createWithComponent(
            Exit{.scenePath = scene.path, .entranceKey = scene.entranceKey, .area = exitArea(at, {2, 2})});
    }

    // The step that finds the exit (unload, enter) and the new scene's first step.
    void crossTo(const SceneStart& scene) {
        exitAroundPlayerTo(scene);
        stepWorld(*game_);
        stepWorld(*game_);
    }

  private:
    // Held from before the window opens until after it closes. An X server
    // (Xvfb without -noreset) resets when its last client leaves and refuses
    // connections for a moment; a window opened in that moment gets no
    // OpenGL context, and the first texture, the font's, fails to load. The
    // probe waits out a reset in progress and, being a client, keeps another
    // from starting while the window opens.
    XWindowProbe display_;
    std::optional<Game> game_;
};

constexpr int settlingChanges = 10;  // before memory is first read
constexpr int firstFewChanges = 20;  // from which on the resident memory should stay flat

// Each iteration puts an exit around the player leading back into the same
// scene (untimed), then times the step that finds it, tears the scene down
// and enters it again, and the new scene's first step. Memory: the resident
// size after the first changes and after the last, the growth per change
// after the first few (a heap that settles grows by nothing), the process's
// peak, and what the C library's heap holds in use and free at the end.
void demoSceneTransition(benchmark::State& state) {
    DemoGameInWindow demo;
    if (!demo.open()) {
        state.SkipWithError("could not open a window: run under xvfb-run");
        return;
    }
    Game& game = demo.game();
    const std::optional<SceneStart> start = sceneWithLargestLevel(game.registry.context<Project>());
    if (!start) {
        state.SkipWithError("the demo project has no scene with a level and an entrance");
        return;
    }
    state.SetLabel(std::string(baseName(start->path)));
    demo.enterFirst(*start);
    for (int i = 0; i < settlingChanges; ++i) {
        demo.crossTo(*start);
    }
    const long residentBefore = test::residentKilobytes();
    long residentAfterFirstFew = residentBefore;
    int changes = settlingChanges;
    const long faultsBefore = minorPageFaults();
    for (auto _ : state) {
        state.PauseTiming();
        demo.exitAroundPlayerTo(*start);
        state.ResumeTiming();
        stepWorld(game); // the exit is hit: unload, enter
        stepWorld(game); // the new scene's first step
        if (++changes == firstFewChanges) {
            state.PauseTiming();
            residentAfterFirstFew = test::residentKilobytes();
            state.ResumeTiming();
        }
    }
    const long residentAfter = test::residentKilobytes();
    state.counters["changes"] = changes;
    state.counters["resident_kb_after_10"] = static_cast<double>(residentBefore);
    state.counters["resident_kb_after_all"] = static_cast<double>(residentAfter);
    state.counters["resident_kb_growth"] = static_cast<double>(residentAfter - residentBefore);
    if (changes > firstFewChanges) {
        state.counters["resident_kb_per_change_after_20"] =
            static_cast<double>(residentAfter - residentAfterFirstFew) / (changes - firstFewChanges);
    }
    state.counters["peak_resident_kb"] = static_cast<double>(test::peakResidentKilobytes());
#if defined(__GLIBC__)
    const struct mallinfo2 heap = mallinfo2();
    state.counters["heap_in_use_kb"] = static_cast<double>(heap.uordblks + heap.hblkhd) / 1024.0;
    state.counters["heap_free_kb"] = static_cast<double>(heap.fordblks) / 1024.0;
#endif
    state.counters["page_faults_per_change"] =
        static_cast<double>(minorPageFaults() - faultsBefore) / static_cast<double>(state.iterations());
}

// What a scene's level asks of the bake: its tiles and the pixels of all its
// layer images.
struct LevelSize {
    uint64_t tiles = 0;
    uint64_t layers = 0;
    uint64_t bakedPixels = 0;
};

LevelSize levelSizeOf(const Level& level) {
    LevelSize size{.tiles = level.tilemap.grid.columns() * level.tilemap.grid.rows(),
                   .layers = level.tilemap.layers.size()};
    for (const TilemapLayer& layer : level.tilemap.layers) {
        const auto [width, height] = layerImageSize(level.tilemap.tileSize, layer);
        size.bakedPixels += static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    }
    return size;
}

double percentileOf(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5)];
}

// The scene change into every demo scene with a level, interleaved: each
// iteration enters every scene in turn (untimed), then times leaving it
// for itself as above, so a busy moment of the shared machine spreads over
// all scenes alike. Reported per scene: its level's tiles, layers and baked
// pixels, and the minimum and median milliseconds, on the wall clock and in
// the main thread's processor time, so that the time can be held against
// the size; and the median processor time of the untimed change into it
// from the scene before, whose level has other sizes. The iteration time
// is the sum over the scenes on the wall clock. Memory: the resident size
// after the first round through every scene and after the last, and the
// process's peak.
void demoSceneTransitionsInterleaved(benchmark::State& state) {
    DemoGameInWindow demo;
    if (!demo.open()) {
        state.SkipWithError("could not open a window: run under xvfb-run");
        return;
    }
    Game& game = demo.game();
    const std::vector<SceneStart> scenes = scenesWithLevels(game.registry.context<Project>());
    if (scenes.empty()) {
        state.SkipWithError("the demo project has no scene with a level and an entrance");
        return;
    }
    demo.enterFirst(scenes.front());
    std::vector<LevelSize> sizes(scenes.size());
    for (size_t i = 0; i < scenes.size(); ++i) { // every scene once before timing, and its size
        demo.crossTo(scenes[i]);
        demo.crossTo(scenes[i]);
        sizes[i] = levelSizeOf(game.registry.context<Level>());
    }
    std::vector<std::vector<double>> milliseconds(scenes.size());
    std::vector<std::vector<double>> processorMilliseconds(scenes.size());
    std::vector<std::vector<double>> fromOtherMilliseconds(scenes.size());
    long residentAfterFirstRound = -1;
    for (auto _ : state) {
        if (residentAfterFirstRound < 0 && !processorMilliseconds.front().empty()) {
            residentAfterFirstRound = test::residentKilobytes();
        }
        double round = 0.0;
        for (size_t i = 0; i < scenes.size(); ++i) {
            const double fromOtherStart = threadSeconds();
            demo.crossTo(scenes[i]);
            fromOtherMilliseconds[i].push_back((threadSeconds() - fromOtherStart) * 1000.0);
            demo.exitAroundPlayerTo(scenes[i]);
            const auto start = std::chrono::steady_clock::now();
            const double processorStart = threadSeconds();
            stepWorld(game); // the exit is hit: unload, enter
            stepWorld(game); // the new scene's first step
            const double taken =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            processorMilliseconds[i].push_back((threadSeconds() - processorStart) * 1000.0);
            milliseconds[i].push_back(taken * 1000.0);
            round += taken;
        }
        state.SetIterationTime(round);
    }
    state.counters["resident_kb_after_first_round"] = static_cast<double>(residentAfterFirstRound);
    state.counters["resident_kb_after_all"] = static_cast<double>(test::residentKilobytes());
    state.counters["peak_resident_kb"] = static_cast<double>(test::peakResidentKilobytes());
    for (size_t i = 0; i < scenes.size(); ++i) {
        std::string name(baseName(scenes[i].path));
        if (const size_t dot = name.find('.'); dot != std::string::npos) {
            name.resize(dot);
        }
        state.counters[name + "_tiles"] = static_cast<double>(sizes[i].tiles);
        state.counters[name + "_layers"] = static_cast<double>(sizes[i].layers);
        state.counters[name + "_Mpx"] = static_cast<double>(sizes[i].bakedPixels) / 1e6;
        state.counters[name + "_min_ms"] = percentileOf(milliseconds[i], 0.0);
        state.counters[name + "_median_ms"] = percentileOf(milliseconds[i], 0.5);
        state.counters[name + "_cpu_min_ms"] = percentileOf(processorMilliseconds[i], 0.0);
        state.counters[name + "_cpu_median_ms"] = percentileOf(processorMilliseconds[i], 0.5);
        state.counters[name + "_from_other_cpu_median_ms"] = percentileOf(fromOtherMilliseconds[i], 0.5);
    }
}

BENCHMARK(minimalProjectStartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(demoProjectStartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(demoSceneTransition)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(400 - settlingChanges); // 400 changes in all
BENCHMARK(demoSceneTransitionsInterleaved)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
} // namespace zvz

BENCHMARK_MAIN();
