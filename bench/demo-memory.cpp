// Peak resident memory of the running game beside that of a bare raylib
// window of the same size, each a process of its own, both measured as the
// kernel counts them (VmHWM). The game runs the demo project from its start
// scene, and again from the forest, until it has drawn for a few seconds; the bare window is this
// program started again with "--bare-window", which opens the window, draws
// a line of text and a small texture in every frame for as long, and prints
// its own peak. Any program that draws text and textures pays for the
// default font, the shaders and the vertex buffers of textured drawing; a
// window that only clears would not, and the difference would count them
// as the game's. The difference is what the game adds: its code, its assets
// (textures held by the driver, sounds), the world and its records, and the
// audio device.
//
// Needs a display and an audio device: run it under xvfb-run with
// ALSA_CONFIG_PATH pointing at tests/null-alsa.conf. Mesa's software
// renderer keeps every texture in the process, so under Xvfb texture memory
// counts as resident memory.
#include "game/game.hpp"
#include "support/run-program.hpp"
#include "support/temporary-directory.hpp"
#include "support/x-window.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <raylib.h>
#include <string>
#include <thread>

namespace zvz {
namespace {

constexpr auto runningTime = std::chrono::seconds(4);
constexpr int bareFrames = 400; // four seconds at the game's 100 frames per second

// VmHWM of process `pid` in kilobytes, or -1 when /proc does not tell.
long peakKilobytesOf(const std::string& pid) {
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// The child's side of "bare": a window of the game's size that draws a
// 64 x 64 texture and a line of text, as every frame of the game draws
// textures and text, at the game's number of frames per second over the
// running time.
int runBareWindow() {
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(screenWidth, screenHeight, "bare window");
    if (!IsWindowReady()) {
        return 1;
    }
    Image checks = GenImageChecked(64, 64, 8, 8, WHITE, GRAY);
    const Texture2D texture = LoadTextureFromImage(checks);
    UnloadImage(checks);
    SetTargetFPS(100);
    for (int frame = 0; frame < bareFrames && !WindowShouldClose(); ++frame) {
        BeginDrawing();
        ClearBackground(BLACK);
        DrawTexture(texture, 16, 16, WHITE);
        DrawText("bare window", 16, 96, 20, RAYWHITE);
        EndDrawing();
    }
    fmt::print("{}\n", peakKilobytesOf("self"));
    UnloadTexture(texture);
    CloseWindow();
    return 0;
}

std::map<std::string, double> peakMebibytes;

void report(benchmark::State& state, const std::string& name, long kilobytes) {
    state.counters["peak_MiB"] = static_cast<double>(kilobytes) / 1024.0;
    peakMebibytes[name] = static_cast<double>(kilobytes) / 1024.0;
}

void bareWindow(benchmark::State& state) {
    for (auto _ : state) {
        ProgramLaunch launch;
        launch.args = {"/proc/self/exe", "--bare-window"};
        const ProgramRun run = runProgram(launch);
        if (run.status != 0) {
            state.SkipWithError(("the bare window did not open: " + run.standardError).c_str());
            return;
        }
        report(state, "bare", std::stol(run.standardOutput));
    }
}

// The demo game from `startScene` (a path in the project, or empty for the
// project's own entry scene), reported as `name`.
void demoGameFrom(benchmark::State& state, const std::string& name, const std::string& startScene) {
    XWindowProbe probe;
    if (!probe.connected()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const TemporaryDirectory workingDirectory;
    for (auto _ : state) {
        ProgramLaunch launch;
        launch.args = {ZVZ_GAME_BINARY, "--project", ZVZ_DEMO_PROJECT_DIR, "--assets", ZVZ_DEMO_PROJECT_DIR};
        if (!startScene.empty()) {
            launch.args.insert(launch.args.end(), {"--scene", startScene});
        }
        launch.removedVariables = {"QM_PROJECT_DIR", "QM_ASSET_DIR", "QM_OVERRIDE_SCENE", "QM_DEFAULT_SCENE"};
        launch.workingDirectory = workingDirectory.root().string();
        RunningProgram game(launch);
        bool drawn = false;
        while (!drawn && !game.poll().has_value()) {
            drawn = probe.find(windowTitle, game.pid()) && probe.countLitPixels(0, 1035, 200, 30) > 0;
        }
        if (!drawn) {
            state.SkipWithError(("the game ended before its first frame: " + game.standardErrorSoFar()).c_str());
            return;
        }
        std::this_thread::sleep_for(runningTime);
        const long peak = peakKilobytesOf(std::to_string(game.pid()));
        probe.requestClose();
        game.wait();
        report(state, name, peak);
    }
}

void demoGame(benchmark::State& state) {
    demoGameFrom(state, "demo", "");
}

// The demo's largest level, whose four layer images are the most the bake holds.
void demoGameInForest(benchmark::State& state) {
    demoGameFrom(state, "forest", "scenes/forest.scene.json");
}

BENCHMARK(bareWindow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(demoGame)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(demoGameInForest)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace zvz

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--bare-window") == 0) {
        return zvz::runBareWindow();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const auto& peaks = zvz::peakMebibytes;
    for (const char* name : {"demo", "forest"}) {
        if (peaks.contains("bare") && peaks.contains(name)) {
            fmt::print("peak resident memory: {} {:.1f} MiB, bare window {:.1f} MiB, the game adds {:.1f} MiB\n",
                       name, peaks.at(name), peaks.at("bare"), peaks.at(name) - peaks.at("bare"));
        }
    }
    benchmark::Shutdown();
    return 0;
}
