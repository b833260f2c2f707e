// The game's configuration as a user meets it: options, ".env" and
// environment, and the messages and statuses of a start-up that cannot go on.
#include "integration/game-binary.hpp"
#include "support/test-project.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zvz {
namespace {

using testing::HasSubstr;
using testing::Not;

// The exact last line of output when neither `--project` nor `QM_PROJECT_DIR` gives a project
// directory; the tests match it with `EndsWith`, so nothing may be written after it.
constexpr const char* projectNotSet =
    "error: Project directory not set, either pass --project <project-dir> or "
    "set QM_PROJECT_DIR environment variable.\n";
// The matching last line when the project directory is known but no asset directory is given;
// start-up reaches it only after the project directory is resolved.
constexpr const char* assetsNotSet =
    "error: Asset directory not set, either pass --assets <asset-dir> or set "
    "QM_ASSET_DIR environment variable.\n";

// A fresh directory with no options: a missing `.env` is only logged, the argument list is logged
// with the binary at index 0, and the missing project directory ends the run with status 0, not a
// failure status.
TEST(Startup, WithoutOptionsAsksForTheProjectDirectory) {
    TemporaryDirectory cwd;
    const ProgramRun run = runProgram(gameLaunch(cwd, {}));
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.standardError, HasSubstr("error: Could not read .env: error.FileNotFound\n"));
    EXPECT_THAT(run.standardError,
                HasSubstr("info: Running game with args:\ninfo: 0: " ZVZ_GAME_BINARY "\n"));
    EXPECT_THAT(run.standardError, testing::EndsWith(projectNotSet));
}

TEST(Startup, WithAProjectButNoAssetsAsksForTheAssetDirectory) {
    TemporaryDirectory cwd;
    // Only the option names are expected as numbered argument lines: `--project` appears at index
    // 1, while its value must never appear as an `info: 2:` line.
    const ProgramRun run = runProgram(gameLaunch(cwd, {"--project", "/anywhere"}));
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.standardError, HasSubstr("info: 1: --project\n"));
    EXPECT_THAT(run.standardError, Not(HasSubstr("info: 2: /anywhere")));
    EXPECT_THAT(run.standardError, testing::EndsWith(assetsNotSet));
}

// A `.env` in the working directory, with a `#` comment line, sets a relative project directory
// that resolves against that directory; the asset directory then comes from the launch
// environment.
TEST(Startup, EnvFileSetsTheProjectAndTheEnvironmentTheAssets) {
    TemporaryDirectory cwd;
    cwd.write(".env", "# settings\nQM_PROJECT_DIR=from-env-file\n");
    TestProject project = minimalProject();
    // An empty project file names no entry scene, so once the assets are known, start-up stops at
    // the entry-scene check.
    project.projectFile = "{}";
    project.write(cwd.root() / "from-env-file");
    const ProgramRun withoutAssets = runProgram(gameLaunch(cwd, {}));
    EXPECT_THAT(withoutAssets.standardError, Not(HasSubstr("Could not read .env")));
    EXPECT_THAT(withoutAssets.standardError, testing::EndsWith(assetsNotSet));

    // The variable is passed in lower case and still sets the asset directory, since the run gets
    // past the assets check to the scene check, again with status 0.
    const ProgramRun withoutScene = runProgram(gameLaunch(cwd, {}, {"qm_asset_dir=assets"}));
    EXPECT_EQ(withoutScene.status, 0);
    EXPECT_THAT(
        withoutScene.standardError,
        testing::EndsWith("error: Could not find entry scene; either set it in the project options, pass "
                          "--scene <scene-path> (relative to project dir) or set the QM_DEFAULT_SCENE "
                          "environment variable.\n"));
}

// Unlike a missing setting, which ends with status 0, a relative project directory that does not
// exist fails path resolution and ends with status 1.
TEST(Startup, MissingRelativeProjectDirectoryEndsWithStatus1) {
    TemporaryDirectory cwd;
    const ProgramRun run = runProgram(gameLaunch(cwd, {"--project", "no-such-project", "--assets", "a"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.standardError,
                testing::EndsWith("error: Could not create realpath: error.FileNotFound\n"));
}

// With `DISPLAY` removed and no options at all, the window error still ends the output, so the
// window is opened before the project directory is checked.
TEST(Startup, WithoutADisplayEndsWithALineInsteadOfACrash) {
    TemporaryDirectory cwd;
    ProgramLaunch launch = gameLaunch(cwd, {});
    launch.removedVariables.push_back("DISPLAY");
    const ProgramRun run = runProgram(launch);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.standardError, testing::EndsWith("error: Could not open window\n"));
}

} // namespace
} // namespace zvz
