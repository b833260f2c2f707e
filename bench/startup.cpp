// Start-up time as a player meets it: from starting the game process to the
// first frame on screen (the frame-rate counter lit in the window), on the
// complete minimal project and on the demo project. The clock is read around
// the launch and the wait only; the window is then closed and the process
// awaited outside the measurement. Needs a display and an audio device: run
// it under xvfb-run with ALSA_CONFIG_PATH pointing at tests/null-alsa.conf.
#include "support/run-program.hpp"
#include "support/temporary-directory.hpp"
#include "support/test-project.hpp"
#include "support/x-window.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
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

BENCHMARK(minimalProjectStartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(demoProjectStartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace zvz

BENCHMARK_MAIN();
