// The game started as `make run` starts it, on the generated demo project:
// it enters the project's entry scene, runs for a while and ends cleanly
// without writing a single error line.
#include "integration/game-binary.hpp"
#include "support/x-window.hpp"

#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace zvz {
namespace {

using namespace std::chrono_literals;

TEST(DemoProjectRun, TheGameRunsOnTheDemoProjectWithoutAnErrorLine) {
    XWindowProbe probe;
    ASSERT_TRUE(probe.connected()) << "tests that open the window need a display (run them under Xvfb)";

    TemporaryDirectory cwd;
    cwd.write(".env", "# nothing to set\n");
    const std::string project = ZVZ_DEMO_PROJECT_DIR;
    RunningProgram game(gameLaunch(cwd, {"--project", project, "--assets", project}));
    ASSERT_TRUE(waitFor([&] { return probe.find("Zevu Vuziduzu ZOZ", game.pid()); }))
        << game.standardErrorSoFar();

    // A few seconds of frames; the game must still be running after them.
    std::this_thread::sleep_for(3s);
    ASSERT_FALSE(game.poll().has_value()) << game.standardErrorSoFar();

    probe.requestClose();
    std::optional<ProgramRun> run;
    ASSERT_TRUE(waitFor([&] { return (run = game.poll()).has_value(); }));
    EXPECT_EQ(run->status, 0) << run->standardError;
    EXPECT_THAT(run->standardError,
                testing::HasSubstr("info: ENTRYSCENE: " + project + "\\scenes/village.scene.json\n"));
    EXPECT_THAT(run->standardError, testing::Not(testing::HasSubstr("error:")));
}

} // namespace
} // namespace zvz
