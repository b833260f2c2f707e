// The game's window as a user sees it: started on a project, it opens at
// 1920 x 1080 with its title, draws frames with the frame-rate counter,
// ignores Escape, and ends with status 0 when the user closes it.
#include "integration/game-binary.hpp"
#include "support/private-display.hpp"
#include "support/test-project.hpp"
#include "support/x-window.hpp"

#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace zvz {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

TEST(Window, OpensDrawsTheFrameCounterAndClosesOnRequest) {
    // A display of the test's own: on the shared one, windows of other tests
    // may lie over this one and light the pixels it expects black.
    PrivateDisplay display;
    ASSERT_TRUE(display.started());
    XWindowProbe probe;
    ASSERT_TRUE(probe.connected()) << "tests that open the window need a display (run them under Xvfb)";

    TemporaryDirectory cwd;
    const std::string project = fixturesDirectory + "/minimal-project";
    // The project's entry scene, which its index holds, beats QM_DEFAULT_SCENE.
    RunningProgram game(
        gameLaunch(cwd, {"--project", project, "--assets", project}, {"QM_DEFAULT_SCENE=scenes/other.json"}));

    // Other tests' games may have windows of the same title open at the same time.
    ASSERT_TRUE(waitFor([&] { return probe.find("Zevu Vuziduzu ZOZ", game.pid()); }))
        << game.standardErrorSoFar();
    const auto geometry = probe.geometry();
    ASSERT_TRUE(geometry.has_value());
    EXPECT_EQ(geometry->width, 1920);
    EXPECT_EQ(geometry->height, 1080);

    // The counter's text sits at (5, 1040); everything else of an empty world is black.
    EXPECT_TRUE(waitFor([&] { return probe.countLitPixels(0, 1035, 200, 30) > 0; }));
    EXPECT_EQ(probe.countLitPixels(400, 300, 200, 200), 0);

    probe.requestClose();
    std::optional<ProgramRun> run;
    ASSERT_TRUE(waitFor([&] { return (run = game.poll()).has_value(); }));
    EXPECT_EQ(run->status, 0) << run->standardError;
    const std::string entryScene = project + "\\scenes/start.scene.json";
    EXPECT_THAT(run->standardError,
                HasSubstr("info: ENTRYSCENE: " + entryScene + "\ninfo: ENTRYSCENE: " + entryScene + "\n"));
    // The game's shutdown ends with its last line; raylib's own lines of
    // closing the audio device and the window follow it.
    EXPECT_THAT(run->standardError, HasSubstr("info: Deinitializing lens-beam.LensBeam\n"
                                              "info: AUDIO: Device closed successfully\n"));
    EXPECT_THAT(run->standardError, testing::EndsWith("info: Window closed successfully\n"));
}

TEST(Window, ACompleteProjectStartsRunsFramesAndShutsDownInOrder) {
    XWindowProbe probe;
    ASSERT_TRUE(probe.connected()) << "tests that open the window need a display (run them under Xvfb)";
    TemporaryDirectory cwd;
    const std::string project = (cwd.root() / "project").string();
    minimalProject().write(project);
    RunningProgram game(gameLaunch(cwd, {"--project", project, "--assets", project}));

    ASSERT_TRUE(waitFor([&] { return probe.find("Zevu Vuziduzu ZOZ", game.pid()); }))
        << game.standardErrorSoFar();
    EXPECT_TRUE(waitFor([&] { return probe.countLitPixels(0, 1035, 200, 30) > 0; }));
    probe.requestClose();
    std::optional<ProgramRun> run;
    ASSERT_TRUE(waitFor([&] { return (run = game.poll()).has_value(); }));
    EXPECT_EQ(run->status, 0) << run->standardError;
    // A fresh directory has no save yet: the reader's two lines say so.
    const std::string& out = run->standardError;
    const std::string saveLines = "info: ENTRYSCENE: " + project + "\\scenes/start.scene.json\n" +
                                  "error: Could not load save file \"" + cwd.root().string() +
                                  "\\savefile.save\": error.FileNotFound\n"
                                  "error: Could not load savefile: error.FileNotFound\n";
    const size_t saveRead = out.find(saveLines);
    ASSERT_NE(saveRead, std::string::npos) << out;
    // raylib's own lines among the game's: the interface font's atlas is
    // given back while audio and window are open, then the game's shutdown
    // ends, then the audio device closes, then the window.
    const size_t fontLoaded = out.find("info: FONT: Data loaded successfully (18 pixel size | 77 glyphs)");
    ASSERT_NE(fontLoaded, std::string::npos);
    const size_t atlasLine = out.rfind("TEXTURE: [ID ", fontLoaded);
    const std::string atlas = out.substr(atlasLine, out.find(']', atlasLine) + 1 - atlasLine);
    const size_t fontUnloaded = out.find(atlas + " Unloaded texture data from VRAM (GPU)");
    const size_t shutDown = out.find("info: Deinitializing lens-beam.LensBeam\n");
    const size_t audioClosed = out.find("info: AUDIO: Device closed successfully");
    const size_t windowClosed = out.find("info: Window closed successfully");
    ASSERT_NE(fontUnloaded, std::string::npos) << atlas;
    EXPECT_LT(fontUnloaded, shutDown);
    // Between the start and the shutdown, nothing went wrong.
    ASSERT_LT(saveRead, shutDown);
    EXPECT_THAT(out.substr(saveRead + saveLines.size(), shutDown - saveRead - saveLines.size()),
                testing::Not(testing::AnyOf(HasSubstr("error:"), HasSubstr("warning:"))));
    EXPECT_LT(shutDown, audioClosed);
    EXPECT_LT(audioClosed, windowClosed);
    EXPECT_NE(windowClosed, std::string::npos);
    EXPECT_THAT(out, testing::EndsWith("info: Window closed successfully\n"));
    EXPECT_EQ(run->standardOutput, "");
}

} // namespace
} // namespace zvz
