// Launching the real game binary from a clean working directory, with none
// of the game's configuration variables inherited from the test's own
// environment.
#pragma once

#include <string>
#include <vector>

#include "support/run-program.hpp"
#include "support/temporary-directory.hpp"

namespace zvz {

inline const std::string fixturesDirectory = ZVZ_FIXTURES_DIR;

ProgramLaunch gameLaunch(const TemporaryDirectory& workingDirectory, std::vector<std::string> options,
                         std::vector<std::string> environment = {});

} // namespace zvz
