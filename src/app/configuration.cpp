/*
 * Resolves the game's start-up settings from a Configuration. Each directory setting is the option
 * when present, else a variable lookup. The start scene falls through four sources in turn.
 * Relative paths become absolute: the project directory and the save file against the working
 * directory, the start scene against the project directory. A failure to resolve a real path comes
 * back as a Result error, and the caller reports it.
 */
#include "app/configuration.hpp"

#include "platform/log.hpp"
#include "platform/paths.hpp"

namespace zvz {

std::optional<std::string> Configuration::variable(std::string_view name) const {
    return getEnv(envFile, environment, name);
}

std::optional<std::string> projectDirectorySetting(const Configuration& configuration) {
    // Only whether the option is present is tested, so an option given as an empty string still
    // wins over the variable.
    return configuration.options.project ? configuration.options.project
                                         : configuration.variable("QM_PROJECT_DIR");
}

std::optional<std::string> assetDirectorySetting(const Configuration& configuration) {
    return configuration.options.assets ? configuration.options.assets
                                        : configuration.variable("QM_ASSET_DIR");
}

Result<std::string> absoluteProjectDirectory(std::string_view setting) {
    if (isAbsolutePath(setting)) {
        return std::string(setting);
    }
    return realPath(setting);
}

std::string cacheDirectory(std::string_view projectDirectory) {
    return joinPath(projectDirectory, "cache");
}

std::optional<std::string> chooseStartScene(const Configuration& configuration,
                                            const std::optional<std::string>& projectEntryScenePath) {
    if (auto overridden = configuration.variable("QM_OVERRIDE_SCENE")) {
        return overridden;
    }
    if (configuration.options.scene) {
        return configuration.options.scene;
    }
    if (projectEntryScenePath) {
        return projectEntryScenePath;
    }
    return configuration.variable("QM_DEFAULT_SCENE");
}

std::string entryScenePath(std::string_view projectDirectory, std::string_view startScene) {
    return isAbsolutePath(startScene) ? std::string(startScene) : joinPath(projectDirectory, startScene);
}

Result<std::string> resolveSavePath() {
    // The save file goes in the working directory, not the project directory. If "." cannot be
    // resolved, that same error is passed on unchanged.
    auto directory = realPath(".");
    if (!directory) {
        return std::unexpected(directory.error());
    }
    return joinPath(*directory, saveFileName);
}

void logEntryScene(std::string_view path) {
    logInfo("ENTRYSCENE: {}", escapedForLine(path, LineValue::path));
}

} // namespace zvz
