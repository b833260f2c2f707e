// The pause menu of the running game, played with real keys: the game binary
// runs on an X server of the test's own, F opens the menu and the picture
// stands still while it is open, F closes it, and the System Menu's "Save"
// and "Quit" chosen with the keyboard write the save file and end the game
// in order with status 0.
#include "integration/game-binary.hpp"
#include "support/private-display.hpp"
#include "support/real-keyboard.hpp"
#include "support/test-project.hpp"
#include "support/x-window.hpp"

#include <chrono>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <raylib.h>
#include <thread>

namespace zvz {
namespace {

using namespace std::chrono_literals;

// Keys must reach the game's window alone: on the shared display other
// tests' windows would take the focus.
class OwnDisplay : public testing::Environment {
  public:
    void SetUp() override { display = std::make_unique<PrivateDisplay>(); }
    void TearDown() override { display.reset(); }
    std::unique_ptr<PrivateDisplay> display;
};

OwnDisplay* const ownDisplay = static_cast<OwnDisplay*>(testing::AddGlobalTestEnvironment(new OwnDisplay));

// The hearts of the heads-up display, drawn over the world and not under the menu.
constexpr int heartsX = 64;
constexpr int heartsY = 64;

class MenuKeys : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(ownDisplay->display && ownDisplay->display->started()) << "Xvfb could not be started";
        probe = std::make_unique<XWindowProbe>();
        keyboard = std::make_unique<RealKeyboard>();
        ASSERT_TRUE(probe->connected() && keyboard->connected()) << "the display needs the XTEST extension";
        cwd.write(".env", "# nothing to set\n");
        project = (cwd.root() / "project").string();
        minimalProject().write(project);
        game = std::make_unique<RunningProgram>(gameLaunch(cwd, {"--project", project, "--assets", project}));
        ASSERT_TRUE(waitFor([&] { return probe->find("Zevu Vuziduzu ZOZ", game->pid()); }))
            << game->standardErrorSoFar();
        keyboard->focus(probe->window());
        ASSERT_TRUE(waitFor([&] { return heartsShown(); })) << game->standardErrorSoFar();
    }

    bool heartsShown() const { return probe->countLitPixels(heartsX, heartsY, 160, 32) > 0; }

    // A key held for several of the game's frames, as a player taps it.
    void tap(int key) {
        keyboard->press(key);
        std::this_thread::sleep_for(100ms);
        keyboard->release(key);
        std::this_thread::sleep_for(100ms);
    }

    // The top left of the window, where the world and the menu's tabs are
    // drawn, clear of the frame-rate counter; the X server reads only what
    // lies on its screen, and the window may hang over the screen's edge.
    std::vector<uint32_t> picture() const { return probe->pixels(0, 0, 1280, 720); }

    TemporaryDirectory cwd;
    std::string project;
    std::unique_ptr<XWindowProbe> probe;
    std::unique_ptr<RealKeyboard> keyboard;
    std::unique_ptr<RunningProgram> game;
};

TEST_F(MenuKeys, FOpensTheMenuThePictureStandsStillAndFClosesIt) {
    tap(KEY_F);
    ASSERT_TRUE(waitFor([&] { return !heartsShown(); })) << "the menu replaces the world and its display";
    const std::vector<uint32_t> opened = picture();
    ASSERT_FALSE(opened.empty());
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(picture() == opened) << "a second of frames with the menu open changes nothing";

    tap(KEY_F);
    EXPECT_TRUE(waitFor([&] { return heartsShown(); })) << "F closes the menu";
    EXPECT_FALSE(game->poll().has_value()) << game->standardErrorSoFar();

    probe->requestClose();
    std::optional<ProgramRun> run;
    ASSERT_TRUE(waitFor([&] { return (run = game->poll()).has_value(); }));
    EXPECT_EQ(run->status, 0) << run->standardError;
}

TEST_F(MenuKeys, SaveThenQuitFromTheSystemMenuWritesTheFileAndEndsTheGame) {
    const auto openSystemMenu = [&] {
        tap(KEY_F);
        ASSERT_TRUE(waitFor([&] { return !heartsShown(); }));
        // Tabs do not wrap: enough presses of the next-tab key end on the last one.
        for (int i = 0; i < 6; ++i) {
            tap(KEY_PAGE_DOWN);
        }
    };
    // Down from no selection goes to "Resume", then to "Save"; E confirms.
    openSystemMenu();
    tap(KEY_S);
    tap(KEY_S);
    tap(KEY_E);
    ASSERT_TRUE(waitFor([&] { return heartsShown(); })) << "Save closes the menu";
    const std::filesystem::path saveFile = cwd.root() / "savefile.save";
    EXPECT_TRUE(std::filesystem::exists(saveFile));

    // The selection is kept: one more down is "Quit".
    openSystemMenu();
    tap(KEY_S);
    tap(KEY_E);
    std::optional<ProgramRun> run;
    ASSERT_TRUE(waitFor([&] { return (run = game->poll()).has_value(); })) << game->standardErrorSoFar();
    EXPECT_EQ(run->status, 0) << run->standardError;
    EXPECT_THAT(run->standardError, testing::Not(testing::HasSubstr("error:")));
    EXPECT_THAT(run->standardError, testing::EndsWith("info: Deinitializing lens-beam.LensBeam\n"));
    const size_t audioClosed = run->standardOutput.find("AUDIO: Device closed successfully");
    const size_t windowClosed = run->standardOutput.find("Window closed successfully");
    ASSERT_NE(audioClosed, std::string::npos);
    EXPECT_LT(audioClosed, windowClosed);
    EXPECT_NE(windowClosed, std::string::npos);

    // The next start reads the save back without a complaint.
    RunningProgram next(gameLaunch(cwd, {"--project", project, "--assets", project}));
    ASSERT_TRUE(waitFor([&] { return probe->find("Zevu Vuziduzu ZOZ", next.pid()); }))
        << next.standardErrorSoFar();
    probe->requestClose();
    std::optional<ProgramRun> rerun;
    ASSERT_TRUE(waitFor([&] { return (rerun = next.poll()).has_value(); }));
    EXPECT_EQ(rerun->status, 0) << rerun->standardError;
    EXPECT_THAT(rerun->standardError, testing::Not(testing::HasSubstr("savefile")));
}

} // namespace
} // namespace zvz
