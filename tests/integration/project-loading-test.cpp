// A broken project as a user meets it: the real game started on fixture
// projects reports what is wrong and ends with status 1.
#include "integration/game-binary.hpp"
#include "support/test-project.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

// A project that lacks one thing the start-up loads: the program names it and ends.
TEST(BrokenProject, EachMissingOrBrokenAssetIsNamedAndEndsTheStartUp) {
    // The X server resets when its last client leaves and refuses connections
    // meanwhile; holding one open keeps the games of the table from meeting that.
    struct Case {
        std::string_view what;
        void (*breakIt)(TestProject&);
        int status;
        std::string lines; // the end of standard error; "<root>" stands for the project directory
    };
    const std::vector<Case> cases{
        {"missing texture file", [](TestProject& p) { p.files.erase(std::string(minimalSheetTexture)); }, 1,
         "error: Could not load texture with raylib \"<root>\\textures/sheet.png\": error.LoadTexture\n"},
        {"unreadable sound", [](TestProject& p) { p.files[minimalSoundFile("menu.wav")] = "not a sound"; }, 1,
         "error: Could not load sound file \"<root>\\sounds/menu.wav\": error.LoadSound\n"},
        {"animation set missing from the index",
         [](TestProject& p) { p.removeFromIndex(minimalAnimationSetFile("button")); }, 1,
         "error: Could not initialize animations: error.IdNotFound\n"
         "error: Could not load game: error.IdNotFound\n"},
        {"no font", [](TestProject& p) { p.removeFromIndex(minimalFontDescription); }, 1,
         "error: Could not find asset \"Fatality.ttf\" with type \"font\"\n"
         "error: Could not get font entry: error.NoAssetsFound\n"},
        {"unloadable font",
         [](TestProject& p) {
             p.files[std::string(minimalFontDescription)] = fmt::format(
                 R"({{"id": "{}", "fontFilePath": "fonts/none.ttf"}})", p.idOf(minimalFontDescription));
         },
         1, "error: Could not load font \"<root>\\fonts/none.ttf\": error.LoadFont\n"},
        {"font description under another id than its index key",
         [](TestProject& p) {
             p.files[std::string(minimalFontDescription)] = fmt::format(
                 R"({{"id": "00000000-0000-4000-8000-000000000999", "fontFilePath": "{}"}})", testFontFile);
         },
         1, "error: Could not get font entry: error.IdNotFound\n"},
    };
    for (const Case& c : cases) {
        TemporaryDirectory cwd;
        const std::string root = (cwd.root() / "project").string();
        TestProject project = minimalProject();
        c.breakIt(project);
        project.write(root);
        const ProgramRun run = runProgram(gameLaunch(cwd, {"--project", root, "--assets", root}));
        EXPECT_EQ(run.status, c.status) << c.what;
        std::string lines = c.lines;
        for (size_t at = lines.find("<root>"); at != std::string::npos; at = lines.find("<root>")) {
            lines.replace(at, 6, root);
        }
        EXPECT_THAT(run.standardError, testing::EndsWith(lines)) << c.what;
    }
}

TEST(BrokenProject, ABrokenEntityTypeFileIsAFatalReport) {
    TemporaryDirectory cwd;
    const std::string root = (cwd.root() / "project").string();
    TestProject project = minimalProject();
    project.files[std::string(minimalEntityType)] =
        R"({"id": "crate", "name": "crate", "hitboxSize": [16, 16, 16], "hitboxOrigin": [0, 0]})";
    project.write(root);
    const ProgramRun run = runProgram(gameLaunch(cwd, {"--project", root, "--assets", root}));
    EXPECT_EQ(run.status, 3);
    EXPECT_THAT(run.standardError, HasSubstr("error: Error parsing json at 56: error.UnexpectedToken\n"));
    EXPECT_THAT(run.standardError,
                HasSubstr(" panic: Error reading project directory " + root + ": error.UnexpectedToken\n"));
}

} // namespace
} // namespace zvz
