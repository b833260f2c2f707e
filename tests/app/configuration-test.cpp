/*
 * Checks where the configuration takes its settings from: the start scene by order of precedence,
 * directory settings from options, an env file or the environment, scene and cache paths joined
 * with a backslash, and project directories made absolute.
 */
#include "app/configuration.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// One row per precedence case: the variables set in the environment, an optional scene option, the
// project's optional entry scene, and the scene expected to be chosen.
struct StartSceneCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> environment;
    std::optional<std::string> sceneOption;
    std::optional<std::string> projectEntryScene;
    std::optional<std::string> expected;
};

class StartSceneChoice : public testing::TestWithParam<StartSceneCase> {};

// The order is QM_OVERRIDE_SCENE, then the scene option, then the project's entry scene, then
// QM_DEFAULT_SCENE; with none of them set, the result is empty.
TEST_P(StartSceneChoice, TakesTheFirstThatExists) {
    const StartSceneCase& c = GetParam();
    Configuration configuration;
    configuration.environment = Environment(c.environment);
    configuration.options.scene = c.sceneOption;
    EXPECT_EQ(chooseStartScene(configuration, c.projectEntryScene), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartSceneChoice,
    testing::Values(StartSceneCase{"overrideBeatsOption", {{"QM_OVERRIDE_SCENE", "o"}}, "s", "e", "o"},
                    StartSceneCase{"optionBeatsEntryScene", {{"QM_DEFAULT_SCENE", "d"}}, "s", "e", "s"},
                    StartSceneCase{"entrySceneBeatsDefault", {{"QM_DEFAULT_SCENE", "d"}}, {}, "e", "e"},
                    StartSceneCase{"defaultLast", {{"QM_DEFAULT_SCENE", "d"}}, {}, {}, "d"},
                    StartSceneCase{"none", {}, {}, {}, std::nullopt}),
    [](const testing::TestParamInfo<StartSceneCase>& param) { return std::string(param.param.name); });

// Precedence is decided per setting. The env file sets only the project directory, so the asset
// directory still comes from the environment, and a command-line option then overrides the file.
TEST(Configuration, OptionBeatsEnvFileBeatsEnvironment) {
    Configuration configuration;
    configuration.environment = Environment({{"QM_PROJECT_DIR", "env"}, {"QM_ASSET_DIR", "env-assets"}});
    configuration.envFile = parseEnvFile("QM_PROJECT_DIR=file");
    EXPECT_EQ(projectDirectorySetting(configuration), "file");
    EXPECT_EQ(assetDirectorySetting(configuration), "env-assets");
    configuration.options.project = "option";
    EXPECT_EQ(projectDirectorySetting(configuration), "option");
}

// A relative scene is joined to the project directory with a backslash, an absolute scene is
// returned unchanged, and the cache directory is joined the same way.
TEST(Configuration, EntryScenePathJoinsRelativeScenesWithABackslash) {
    EXPECT_EQ(entryScenePath("/games/demo", "scenes/start.json"), "/games/demo\\scenes/start.json");
    EXPECT_EQ(entryScenePath("/games/demo", "/elsewhere/start.json"), "/elsewhere/start.json");
    EXPECT_EQ(cacheDirectory("/games/demo"), "/games/demo\\cache");
}

// "." resolves to a real path beginning with '/'. An absolute directory is returned without
// checking that it exists, while a relative one that does not exist gives FileNotFound.
TEST(Configuration, RelativeProjectDirectoryBecomesItsRealPath) {
    const auto resolved = absoluteProjectDirectory(".");
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->front(), '/');
    EXPECT_EQ(absoluteProjectDirectory("/not/checked"), "/not/checked");
    EXPECT_EQ(absoluteProjectDirectory("missing-project-dir").error(), Error::FileNotFound);
}

} // namespace
} // namespace zvz
