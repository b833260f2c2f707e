// A broken project as a user meets it: the real game started on fixture
// projects reports what is wrong and ends with status 1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "integration/game-binary.hpp"

namespace zvz {
namespace {

using testing::HasSubstr;
using testing::Not;

ProgramRun runOnFixture(std::string_view fixture) {
    TemporaryDirectory cwd;
    const std::string project = fixturesDirectory + "/" + std::string(fixture);
    return runProgram(gameLaunch(cwd, {"--project", project, "--assets", project}));
}

TEST(BrokenProject, WithoutAProjectFileTheGameEndsWithStatus1) {
    const ProgramRun run = runOnFixture("project-without-project-file");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.standardError,
                testing::EndsWith("error: Could not load json file \"" + fixturesDirectory +
                                  "/project-without-project-file/project.json\": error.FileNotFound\n"
                                  "error: Could not load game: error.FileNotFound\n"));
    EXPECT_THAT(run.standardOutput, Not(HasSubstr("^")));
}

TEST(BrokenProject, ABrokenIndexIsShownWhereItBreaks) {
    const ProgramRun run = runOnFixture("project-with-broken-index");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.standardError,
                testing::EndsWith("error: Error parsing json at 112: error.DuplicateField\n"
                                  "error: Input:   \"0b6f2a4e-3c1d-4f5a-8e9b-7a6c5d4e3f21\": "
                                  "\"scenes\\\\other.scene.json\"\n"
                                  "error: Could not load game: error.DuplicateField\n"));
    // The caret line comes last on standard output, after raylib's own lines.
    EXPECT_THAT(run.standardOutput, testing::EndsWith("\n" + std::string(54, ' ') + "^\n"));
}

TEST(BrokenProject, ADescriptionWithoutItsPathKeyIsAMissingField) {
    const ProgramRun run = runOnFixture("project-with-incomplete-description");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.standardError, testing::EndsWith("error: Error parsing json at 80: error.MissingField\n"
                                                     "error: Input: }\n"
                                                     "error: Could not load game: error.MissingField\n"));
    EXPECT_THAT(run.standardOutput, testing::EndsWith("\n" + std::string(15, ' ') + "^\n"));
}

} // namespace
} // namespace zvz
