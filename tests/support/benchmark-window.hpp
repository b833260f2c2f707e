// The main of a benchmark program that draws or loads the demo project's
// textures and sounds: the window and the audio device open around the run
// (under Xvfb, with the null ALSA device of tests/, like the tests).
#pragma once

#include <benchmark/benchmark.h>
#include <raylib.h>

namespace zvz::test {

// `beforeClosing` runs after the benchmarks while the window is still open;
// its result is the program's exit status.
template <class BeforeClosing>
int runBenchmarksInWindow(int argc, char** argv, int width, int height, BeforeClosing beforeClosing) {
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(width, height, "Zevu Vuziduzu ZOZ");
    if (!IsWindowReady()) {
        return 1;
    }
    InitAudioDevice();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const int status = beforeClosing();
    CloseAudioDevice();
    CloseWindow();
    return status;
}

inline int runBenchmarksInWindow(int argc, char** argv, int width, int height) {
    return runBenchmarksInWindow(argc, argv, width, height, [] { return 0; });
}

} // namespace zvz::test
