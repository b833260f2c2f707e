// The game started as `make run` starts it, on the generated demo project:
// it enters the project's entry scene, runs for a while and ends cleanly
// without writing a single error line. Each scene of the project, started on
// its own through QM_OVERRIDE_SCENE, does the same.
#include "integration/game-binary.hpp"
#include "save/save-file-writer.hpp"
#include "support/x-window.hpp"

#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace zvz {
namespace {

using namespace std::chrono_literals;

// A few seconds of frames on the demo project, then the window closed as a
// user closes it; the game must still be running before the close.
void runForAFewSeconds(const std::vector<std::string>& environment, std::optional<ProgramRun>& run) {
    XWindowProbe probe;
    ASSERT_TRUE(probe.connected()) << "tests that open the window need a display (run them under Xvfb)";

    TemporaryDirectory cwd;
    cwd.write(".env", "# nothing to set\n");
    const std::string project = ZVZ_DEMO_PROJECT_DIR;
    RunningProgram game(gameLaunch(cwd, {"--project", project, "--assets", project}, environment));
    ASSERT_TRUE(waitFor([&] { return probe.find("Zevu Vuziduzu ZOZ", game.pid()); }))
        << game.standardErrorSoFar();

    std::this_thread::sleep_for(3s);
    ASSERT_FALSE(game.poll().has_value()) << game.standardErrorSoFar();

    probe.requestClose();
    ASSERT_TRUE(waitFor([&] { return (run = game.poll()).has_value(); }));
}

TEST(DemoProjectRun, TheGameRunsOnTheDemoProjectWithoutAnErrorLine) {
    std::optional<ProgramRun> run;
    ASSERT_NO_FATAL_FAILURE(runForAFewSeconds({}, run));
    EXPECT_EQ(run->status, 0) << run->standardError;
    // The start scene as chosen (the project's entry scene, already a path
    // from the asset index), then as the path the entry opens.
    const std::string project = ZVZ_DEMO_PROJECT_DIR;
    const std::string village = "info: ENTRYSCENE: " + project + "\\scenes/village.scene.json\n";
    EXPECT_THAT(run->standardError, testing::HasSubstr(village + village));
    // A fresh directory holds no save yet: the two lines that say so, and no other.
    EXPECT_THAT(run->standardError, testing::HasSubstr("savefile.save\": error.FileNotFound\n"
                                                       "error: Could not load savefile: error.FileNotFound\n"));
    EXPECT_THAT(withoutMissingSaveLines(run->standardError), testing::Not(testing::HasSubstr("error:")));
}

class DemoSceneRun : public testing::TestWithParam<std::string> {};

TEST_P(DemoSceneRun, TheSceneRunsOnItsOwnWithoutAnErrorLine) {
    const std::string scene = "scenes/" + GetParam() + ".scene.json";
    std::optional<ProgramRun> run;
    ASSERT_NO_FATAL_FAILURE(runForAFewSeconds({"QM_OVERRIDE_SCENE=" + scene}, run));
    EXPECT_EQ(run->status, 0) << run->standardError;
    const std::string project = ZVZ_DEMO_PROJECT_DIR;
    EXPECT_THAT(run->standardError, testing::HasSubstr("info: ENTRYSCENE: " + project + "\\" + scene + "\n"));
    EXPECT_THAT(withoutMissingSaveLines(run->standardError), testing::Not(testing::HasSubstr("error:")));
}

INSTANTIATE_TEST_SUITE_P(EveryScene, DemoSceneRun, testing::Values("village", "wizard-house", "forest", "miniboss-arena",
                                                         "forestboss-arena"),
                         [](const testing::TestParamInfo<std::string>& scene) {
                             std::string name = scene.param;
                             std::erase(name, '-');
                             return name;
                         });

// Entered and closed at once: the save file is read by the entry, before
// the first frame, so a close request right away still sees all of it.
ProgramRun enterVillageAndClose(const TemporaryDirectory& cwd) {
    XWindowProbe probe;
    const std::string project = ZVZ_DEMO_PROJECT_DIR;
    RunningProgram game(gameLaunch(cwd, {"--project", project, "--assets", project}));
    EXPECT_TRUE(waitFor([&] { return probe.find("Zevu Vuziduzu ZOZ", game.pid()); }))
        << game.standardErrorSoFar();
    probe.requestClose();
    return game.wait();
}

TEST(DemoProjectRun, ASaveFileInTheStartDirectoryIsReadAndABrokenOneOnlyReported) {
    TemporaryDirectory cwd;
    cwd.write(".env", "# nothing to set\n");
    SaveData save;
    save.maxHealth = 5;
    save.upgrades.hasDoubleJump = true;
    const std::vector<uint8_t> bytes = encodeSaveData(save);
    cwd.write("savefile.save", std::string(bytes.begin(), bytes.end()));

    ProgramRun run = enterVillageAndClose(cwd);
    EXPECT_EQ(run.status, 0) << run.standardError;
    EXPECT_THAT(run.standardError, testing::Not(testing::HasSubstr("error:")));

    // Cut short: reported once, and the game goes on without it.
    cwd.write("savefile.save", std::string(bytes.begin(), bytes.begin() + 3));
    run = enterVillageAndClose(cwd);
    EXPECT_EQ(run.status, 0) << run.standardError;
    EXPECT_THAT(run.standardError, testing::HasSubstr("error: Could not load savefile: error.TooShort\n"));
    EXPECT_THAT(run.standardError, testing::Not(testing::HasSubstr("error: Could not load save file")));
}

} // namespace
} // namespace zvz
