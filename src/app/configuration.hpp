// The settings the game takes from its options, ".env" and the environment:
// project and asset directories, the start scene and the save-file path. An
// option beats ".env", which beats the environment; for the start scene
// QM_OVERRIDE_SCENE beats even the option.
#pragma once

#include "app/start-options.hpp"
#include "platform/environment.hpp"
#include "platform/error.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace zvz {

struct Configuration {
    EnvFile envFile;
    Environment environment;
    StartOptions options;

    std::optional<std::string> variable(std::string_view name) const;
};

std::optional<std::string> projectDirectorySetting(const Configuration& configuration);
std::optional<std::string> assetDirectorySetting(const Configuration& configuration);

// An absolute setting unchanged; a relative one resolved against the working
// directory to its real path.
Result<std::string> absoluteProjectDirectory(std::string_view setting);

std::string cacheDirectory(std::string_view projectDirectory);

// The first of QM_OVERRIDE_SCENE, --scene, the project's entry scene (its path
// from the asset index, when it has one) and QM_DEFAULT_SCENE.
std::optional<std::string> chooseStartScene(const Configuration& configuration,
                                            const std::optional<std::string>& projectEntryScenePath);

// An absolute start scene unchanged; a relative one joined to the project directory.
std::string entryScenePath(std::string_view projectDirectory, std::string_view startScene);
// "ENTRYSCENE: <path>", an info line
void logEntryScene(std::string_view path);

inline constexpr std::string_view saveFileName = "savefile.save";

// The working directory's real path joined with "savefile.save".
Result<std::string> resolveSavePath();

} // namespace zvz
