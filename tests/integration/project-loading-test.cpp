// A broken project as a user meets it: the real game started on fixture
// projects reports what is wrong and ends with status 1.
#include "assets/font-file.hpp"
#include "integration/game-binary.hpp"
#include "platform/files.hpp"
#include "support/font-bytes.hpp"
#include "support/test-project.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
    // EndsWith checks only the last lines, so whatever the program writes to standard error before
    // the report does not matter; the missing file is reported first and the load failure after
    // it.
    EXPECT_THAT(run.standardError,
                testing::EndsWith("error: Could not load json file \"" + fixturesDirectory +
                                  "/project-without-project-file/project.json\": error.FileNotFound\n"
                                  "error: Could not load game: error.FileNotFound\n"));
    // With no file there is no text to point into, so no caret line may reach standard output.
    EXPECT_THAT(run.standardOutput, Not(HasSubstr("^")));
}

TEST(BrokenProject, ABrokenIndexIsShownWhereItBreaks) {
    const ProgramRun run = runOnFixture("project-with-broken-index");
    EXPECT_EQ(run.status, 1);
    // The report gives a byte offset, echoes the offending input line, and prints a caret on
    // standard output under the place where parsing broke.
    EXPECT_THAT(run.standardError,
                testing::EndsWith("error: Error parsing json at 112: error.DuplicateField\n"
                                  "error: Input:   \"0b6f2a4e-3c1d-4f5a-8e9b-7a6c5d4e3f21\": "
                                  "\"scenes\\\\other.scene.json\"\n"
                                  "error: Could not load game: error.DuplicateField\n"));
    // raylib's own lines are log lines: the caret line stands alone on
    // standard output.
    EXPECT_EQ(run.standardOutput, std::string(54, ' ') + "^\n");
}

TEST(BrokenProject, ADescriptionWithoutItsPathKeyIsAMissingField) {
    const ProgramRun run = runOnFixture("project-with-incomplete-description");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.standardError, testing::EndsWith("error: Error parsing json at 80: error.MissingField\n"
                                                     "error: Input: }\n"
                                                     "error: Could not load game: error.MissingField\n"));
    // Here the caret sits after 15 spaces, under the closing brace where the path key was
    // expected.
    EXPECT_EQ(run.standardOutput, std::string(15, ' ') + "^\n");
}

// A project that lacks one thing the start-up loads: the program names it and ends.
TEST(BrokenProject, EachMissingOrBrokenAssetIsNamedAndEndsTheStartUp) {
    // The X server resets when its last client leaves and refuses connections
    // meanwhile; holding one open keeps the games of the table from meeting that.
    struct Case {
        std::string_view what;
        // Each case's lambda captures nothing, so it converts to this plain function pointer and
        // edits the in-memory project before it is written.
        void (*breakIt)(TestProject&);
        int status;
        // A case's expected tail has one "<root>" for each path the game prints; the loop below
        // puts the real project directory in its place.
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
             // The description keeps its id from the index but names a font file the project never
             // writes, so the font loader gets a path with nothing behind it.
             p.files[std::string(minimalFontDescription)] = fmt::format(
                 R"({{"id": "{}", "fontFilePath": "fonts/none.ttf"}})", p.idOf(minimalFontDescription));
         },
         1, "error: Could not load font \"<root>\\fonts/none.ttf\": error.LoadFont\n"},
        {"font file of random bytes",
         [](TestProject& p) {
             // The same id is kept so the index still resolves the description; only the font file
             // behind it changes.
             p.files[std::string(minimalFontDescription)] = fmt::format(
                 R"({{"id": "{}", "fontFilePath": "fonts/bad.ttf"}})", p.idOf(minimalFontDescription));
             std::string bytes;
             for (int i = 0; i < 5000; ++i) {
                 // These bytes are repeatable, not random: each byte is (i * 7919 + 13) % 251, so
                 // i = 0 gives 13 and i = 1 gives 7932 % 251 = 151. Every value stays below 251.
                 bytes.push_back(static_cast<char>((i * 7919 + 13) % 251));
             }
             p.files["fonts/bad.ttf"] = bytes;
         },
         1, "error: Could not load font \"<root>\\fonts/bad.ttf\": error.LoadFont\n"},
        {"font header claiming 65,535 tables",
         [](TestProject& p) {
             p.files[std::string(minimalFontDescription)] = fmt::format(
                 R"({{"id": "{}", "fontFilePath": "fonts/bad.ttf"}})", p.idOf(minimalFontDescription));
             // The six header bytes are followed by 2000 zero bytes, so the file has room for
             // table records that hold nothing.
             p.files["fonts/bad.ttf"] = std::string("\x00\x01\x00\x00\xff\xff", 6) + std::string(2000, '\0');
         },
         1, "error: Could not load font \"<root>\\fonts/bad.ttf\": error.LoadFont\n"},
        {"font whose tables raylib cannot use",
         [](TestProject& p) {
             p.files[std::string(minimalFontDescription)] = fmt::format(
                 R"({{"id": "{}", "fontFilePath": "fonts/bad.ttf"}})", p.idOf(minimalFontDescription));
             // One table, inside the file, but none of those a font needs.
             std::string bytes("\x00\x01\x00\x00\x00\x01\x00\x10\x00\x00\x00\x00", 12);
             // The 16-byte table record is followed by the four bytes it describes, so the table
             // lies inside the file.
             bytes += std::string("abcd\0\0\0\0\0\0\0\x1c\0\0\0\x04", 16);
             bytes += "wxyz";
             p.files["fonts/bad.ttf"] = bytes;
         },
         1, "error: Could not load font \"<root>\\fonts/bad.ttf\": error.LoadFont\n"},
        {"font whose glyph offset points far past its outlines",
         [](TestProject& p) {
             p.files[std::string(minimalFontDescription)] = fmt::format(
                 R"({{"id": "{}", "fontFilePath": "fonts/bad.ttf"}})", p.idOf(minimalFontDescription));
             // The letter A's outline placed 256 MiB into the glyph data.
             std::string font = *readWholeFile(testFontFile, maxFontFileBytes);
             // The 4-byte value 0x10000000 (256 MiB) is written 144 bytes into the table named
             // "loca". The rest of the real test font stays intact, so only this offset is wrong.
             setFontNumber(font, fontTableOffset(font, "loca") + 36 * 4, 4, 0x10000000);
             p.files["fonts/bad.ttf"] = font;
         },
         1, "error: Could not load font \"<root>\\fonts/bad.ttf\": error.LoadFont\n"},
        {"texture path with a NUL",
         [](TestProject& p) {
             // A texture's description lives beside the texture under the texture's path plus
             // ".texture.json".
             const std::string description = std::string(minimalSheetTexture) + ".texture.json";
             p.files[description] = fmt::format(
                 R"({{"id": "{}", "textureFilePath": "textures/sheet.png\u0000.x"}})", minimalSheetTextureId);
         },
         1,
         "error: Could not load texture with raylib \"<root>\\textures/sheet.png\\x00.x\": "
         "error.LoadTexture\n"},
        {"font description under another id than its index key",
         [](TestProject& p) {
             // The description's id no longer matches the key the index files it under, so the
             // lookup by id fails rather than the font load.
             p.files[std::string(minimalFontDescription)] = fmt::format(
                 R"({{"id": "00000000-0000-4000-8000-000000000999", "fontFilePath": "{}"}})", testFontFile);
         },
         1, "error: Could not get font entry: error.IdNotFound\n"},
    };
    // All the cases run in one test, so every expectation is tagged with the case's name to show
    // which one failed.
    for (const Case& c : cases) {
        // Each case gets its own directory and a fresh project, so one case's breakage never
        // carries into the next.
        TemporaryDirectory cwd;
        const std::string root = (cwd.root() / "project").string();
        TestProject project = minimalProject();
        // The break must come before write, because only the written files reach the game.
        c.breakIt(project);
        project.write(root);
        const ProgramRun run = runProgram(gameLaunch(cwd, {"--project", root, "--assets", root}));
        EXPECT_EQ(run.status, c.status) << c.what;
        std::string lines = c.lines;
        // Each pass replaces the six characters of "<root>" and searches again from the start
        // until none is left. For example, a root of D/project turns "<root>\textures/sheet.png"
        // into "D/project\textures/sheet.png".
        for (size_t at = lines.find("<root>"); at != std::string::npos; at = lines.find("<root>")) {
            lines.replace(at, 6, root);
        }
        EXPECT_THAT(run.standardError, testing::EndsWith(lines)) << c.what;
    }
}

// A FIFO where a file should be would hold the opening forever.
TEST(BrokenProject, AFifoInPlaceOfAFileEndsTheStartUpWithALine) {
    struct Case {
        std::string file;
        std::string lines;
    };
    const std::vector<Case> cases{
        {std::string(minimalSheetTexture),
         "error: Could not load texture with raylib \"<root>\\textures/sheet.png\": error.LoadTexture\n"},
        {minimalSoundFile("menu.wav"),
         "error: Could not load sound file \"<root>\\sounds/menu.wav\": error.LoadSound\n"},
        {std::string(minimalEntityType), ": error.NotRegularFile\n"},
        {"project.json", "error: Could not load game: error.NotRegularFile\n"},
    };
    for (const Case& c : cases) {
        TemporaryDirectory cwd;
        const std::string root = (cwd.root() / "project").string();
        minimalProject().write(root);
        const std::string fifo = root + "/" + c.file;
        // mkfifo fails when the path already exists, so the written file is removed first. The
        // ASSERT then stops the test if the FIFO could not be made.
        std::filesystem::remove(fifo);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const ProgramRun run = runProgram(gameLaunch(cwd, {"--project", root, "--assets", root}));
        // Only a non-zero status is required, because the cases fail at different stages of the
        // start-up.
        EXPECT_NE(run.status, 0) << c.file;
        std::string lines = c.lines;
        for (size_t at = lines.find("<root>"); at != std::string::npos; at = lines.find("<root>")) {
            lines.replace(at, 6, root);
        }
        // HasSubstr is used because the entity type's expected text is only the error's tail, and
        // its full line is not fixed here.
        EXPECT_THAT(run.standardError, HasSubstr(lines)) << c.file;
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
    // A broken entity type ends in a panic with status 3, unlike the load failures above that end
    // with status 1.
    EXPECT_EQ(run.status, 3);
    EXPECT_THAT(run.standardError, HasSubstr("error: Error parsing json at 56: error.UnexpectedToken\n"));
    // The panic line starts with a space in the expected text, so it is matched as a substring
    // anywhere in standard error.
    EXPECT_THAT(run.standardError,
                HasSubstr(" panic: Error reading project directory " + root + ": error.UnexpectedToken\n"));
}

} // namespace
} // namespace zvz
