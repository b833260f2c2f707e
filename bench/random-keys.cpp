// Random real key presses on the real game for ten minutes (or the seconds
// in ZVZ_RANDOM_KEYS_SECONDS): the game binary on the demo project, on an X
// server of this program's own, its window given the keyboard focus, and the
// X server's test extension pressing and releasing keys as a keyboard does,
// every 10 ms, chosen by `RandomKeys` with a fixed seed. From outside the
// program cannot see the pause menu, so it guesses: F opens it, F or Space
// closes it. A quit from the menu ends the game with status 0, and the game
// is started again; any other end is a failure and stops the run.
//
// Reported: the keys pressed, the restarts, the failures, the error lines
// other than a fresh game's missing save file, and the resident memory of
// the game every 10 s (the curve, on standard output) with the growth after
// the first minute of each game. scripts/random-keys.sh builds and runs it;
// its exit status is 1 when the game failed, logged an unexpected error line
// or its memory grew after the first minute by more than a sixteenth.
#include "support/random-keys.hpp"

#include "support/log-tap.hpp"
#include "support/private-display.hpp"
#include "support/real-keyboard.hpp"
#include "support/run-program.hpp"
#include "support/temporary-directory.hpp"
#include "support/x-window.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <memory>
#include <optional>
#include <raylib.h>
#include <sstream>
#include <string>
#include <thread>

namespace zvz {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

constexpr uint64_t seed = 38;
constexpr auto keyPeriod = 10ms;
constexpr auto sampleEvery = 10s;
constexpr auto firstMinute = 60s;
constexpr const char* windowTitle = "Zevu Vuziduzu ZOZ";

bool failed = false;

seconds playingTime() {
    const char* setting = std::getenv("ZVZ_RANDOM_KEYS_SECONDS");
    return seconds(setting ? std::atol(setting) : 600);
}

long residentKilobytesOf(int pid) {
    std::ifstream status(fmt::format("/proc/{}/status", pid));
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

size_t unexpectedErrorLines(const std::string& log) {
    std::istringstream lines(log);
    size_t count = 0;
    for (std::string line; std::getline(lines, line);) {
        if (test::unexpectedErrorLine(line)) {
            fmt::print("unexpected: {}\n", line);
            ++count;
        }
    }
    return count;
}

// One run of the game binary, found on the display and focused.
struct RunningGame {
    RunningProgram program;
    steady_clock::time_point started = steady_clock::now();
    long residentAtFirstMinute = -1;
    long residentHighestAfter = 0;

    explicit RunningGame(const TemporaryDirectory& directory) : program(launch(directory)) {}

    static ProgramLaunch launch(const TemporaryDirectory& directory) {
        ProgramLaunch launch;
        launch.args = {ZVZ_GAME_BINARY, "--project", ZVZ_DEMO_PROJECT_DIR, "--assets", ZVZ_DEMO_PROJECT_DIR};
        launch.removedVariables = {"QM_PROJECT_DIR", "QM_ASSET_DIR", "QM_OVERRIDE_SCENE", "QM_DEFAULT_SCENE"};
        launch.workingDirectory = directory.root().string();
        return launch;
    }
};

void randomKeys(benchmark::State& state) {
    for (auto _ : state) {
        PrivateDisplay display;
        RealKeyboard keyboard;
        XWindowProbe probe;
        TemporaryDirectory directory;
        // Without one the game says so on every start, as it should.
        directory.write(".env", "# nothing to set\n");
        if (!display.started() || !keyboard.connected() || !probe.connected()) {
            state.SkipWithError("no X server of its own, or no XTEST extension");
            failed = true;
            return;
        }
        test::RandomKeys keys(seed);
        bool inMenu = false;
        uint64_t presses = 0;
        uint64_t restarts = 0;
        size_t errorLines = 0;
        long worstGrowth = 0;
        bool grew = false;
        int failures = 0;

        const auto start = [&]() -> std::unique_ptr<RunningGame> {
            auto game = std::make_unique<RunningGame>(directory);
            const auto deadline = steady_clock::now() + 60s;
            while (!probe.find(windowTitle, game->program.pid())) {
                if (steady_clock::now() > deadline || game->program.poll()) {
                    fmt::print("the game's window did not show:\n{}\n", game->program.standardErrorSoFar());
                    return nullptr;
                }
                std::this_thread::sleep_for(50ms);
            }
            keyboard.focus(probe.window());
            inMenu = false;
            return game;
        };
        const auto finish = [&](RunningGame& game, const ProgramRun& run) {
            errorLines += unexpectedErrorLines(run.standardError);
            if (game.residentAtFirstMinute > 0) {
                const long growth = game.residentHighestAfter - game.residentAtFirstMinute;
                worstGrowth = std::max(worstGrowth, growth);
                // Flat: no more than a sixteenth above the size after its first minute.
                grew = grew || growth * 16 > game.residentAtFirstMinute;
            }
        };

        const auto begin = steady_clock::now();
        const auto end = begin + playingTime();
        std::unique_ptr<RunningGame> game = start();
        auto nextSample = steady_clock::now();
        fmt::print("seconds\tpid\tresidentKB\n");
        while (game && steady_clock::now() < end) {
            for (const test::KeyChange& change : keys.step(inMenu)) {
                if (change.down) {
                    ++presses;
                    if (change.key == KEY_F || (inMenu && change.key == KEY_SPACE)) {
                        inMenu = change.key == KEY_F ? !inMenu : false;
                    }
                    keyboard.press(change.key);
                } else {
                    keyboard.release(change.key);
                }
            }
            if (steady_clock::now() >= nextSample) {
                nextSample += sampleEvery;
                const long resident = residentKilobytesOf(game->program.pid());
                fmt::print("{}\t{}\t{}\n", duration_cast<seconds>(steady_clock::now() - begin).count(),
                           game->program.pid(), resident);
                std::fflush(stdout);
                if (steady_clock::now() - game->started >= firstMinute && resident > 0) {
                    if (game->residentAtFirstMinute < 0) {
                        game->residentAtFirstMinute = resident;
                    }
                    game->residentHighestAfter = std::max(game->residentHighestAfter, resident);
                }
            }
            if (const std::optional<ProgramRun> run = game->program.poll()) {
                finish(*game, *run);
                if (run->status != 0) {
                    fmt::print("the game ended with status {}:\n{}\n", run->status, run->standardError);
                    ++failures;
                    game.reset();
                    break;
                }
                // Quit from the menu: a player starts it again.
                ++restarts;
                keyboard.release(KEY_E);
                for (const test::KeyChange& change : keys.releaseAll()) {
                    keyboard.release(change.key);
                }
                game = start();
                continue;
            }
            std::this_thread::sleep_for(keyPeriod);
        }
        for (const test::KeyChange& change : keys.releaseAll()) {
            keyboard.release(change.key);
        }
        if (game) {
            probe.requestClose();
            const auto deadline = steady_clock::now() + 30s;
            std::optional<ProgramRun> run;
            while (!(run = game->program.poll()) && steady_clock::now() < deadline) {
                std::this_thread::sleep_for(50ms);
            }
            if (!run) {
                fmt::print("the game did not close\n");
                ++failures;
            } else {
                finish(*game, *run);
                if (run->status != 0) {
                    fmt::print("the game ended with status {}:\n{}\n", run->status, run->standardError);
                    ++failures;
                }
            }
        } else if (failures == 0) {
            ++failures; // it never started again
        }
        state.counters["seconds"] = static_cast<double>(playingTime().count());
        state.counters["presses"] = static_cast<double>(presses);
        state.counters["restarts"] = static_cast<double>(restarts);
        state.counters["failures"] = static_cast<double>(failures);
        state.counters["errorLines"] = static_cast<double>(errorLines);
        state.counters["residentGrowthKB"] = static_cast<double>(worstGrowth);
        failed = failures > 0 || errorLines > 0 || grew;
    }
}

BENCHMARK(randomKeys)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
} // namespace zvz

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return zvz::failed ? 1 : 0;
}
