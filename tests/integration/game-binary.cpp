#include "integration/game-binary.hpp"

namespace zvz {

ProgramLaunch gameLaunch(const TemporaryDirectory& workingDirectory, std::vector<std::string> options,
                         std::vector<std::string> environment) {
    ProgramLaunch launch;
    launch.args.push_back(ZVZ_GAME_BINARY);
    launch.args.insert(launch.args.end(), options.begin(), options.end());
    launch.environment = std::move(environment);
#if defined(__SANITIZE_ADDRESS__)
    // The OpenGL driver is unloaded before the leak check runs at exit, so its
    // own allocations show up without a module name and cannot be suppressed
    // by name. Leaks of our code are caught by the tests that load no driver.
    launch.environment.emplace_back("ASAN_OPTIONS=detect_leaks=0");
#endif
    launch.removedVariables = {"QM_PROJECT_DIR", "QM_ASSET_DIR", "QM_OVERRIDE_SCENE", "QM_DEFAULT_SCENE"};
    launch.workingDirectory = workingDirectory.root().string();
    return launch;
}

std::string withoutMissingSaveLines(std::string standardError) {
    const std::string_view opened = "error: Could not load save file \"";
    const std::string_view notFound = "\": error.FileNotFound\n";
    const std::string_view loaded = "error: Could not load savefile: error.FileNotFound\n";
    const size_t first = standardError.find(opened);
    if (first == std::string::npos) {
        return standardError;
    }
    const size_t firstEnd = standardError.find(notFound, first);
    if (firstEnd == std::string::npos || standardError.compare(firstEnd + notFound.size(), loaded.size(), loaded) != 0) {
        return standardError;
    }
    standardError.erase(first, firstEnd + notFound.size() + loaded.size() - first);
    return standardError;
}

} // namespace zvz
