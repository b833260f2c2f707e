// Launching the real game binary from a clean working directory, with none
// of the game's configuration variables inherited from the test's own
// environment.
#pragma once

#include "support/run-program.hpp"
#include "support/temporary-directory.hpp"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace zvz {

inline const std::string fixturesDirectory = ZVZ_FIXTURES_DIR;

// Waiting for another process is the one place a test waits on the wall clock.
template <class Condition>
bool waitFor(Condition condition, std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// `standardError` without the two lines a start without a save file prints
// (every start in a fresh directory), to look for any other error line.
std::string withoutMissingSaveLines(std::string standardError);

ProgramLaunch gameLaunch(const TemporaryDirectory& workingDirectory, std::vector<std::string> options,
                         std::vector<std::string> environment = {});

} // namespace zvz
