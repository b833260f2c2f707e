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
    // The System Menu's list box is the only tab drawing left of tile 8 below its title.
    bool systemMenuShown() const { return probe->countLitPixels(64, 192, 400, 64) > 0; }
    // The System Menu line under the light gray bar: the bar reaches x 1000, its text does not.
    std::optional<int> systemMenuSelection() const {
        for (int line = 0; line < 3; ++line) {
            if (probe->countLitPixels(1000, 280 + 64 * line, 1, 1) > 0) {
                return line;
            }
        }
        return std::nullopt;
    }

    // Holds a key until the game shows that it took it, as a player holds a
    // key until something happens. A busy machine may draw a frame only every
    // few hundred milliseconds, and a press and release seen in one frame are
    // lost; so is a press that comes before the game saw the last release.
    template <class Condition> bool holdUntil(int key, Condition taken) {
        keyboard->press(key);
        const bool seen = waitFor(taken, 10s);
        keyboard->release(key);
        std::this_thread::sleep_for(300ms);
        return seen;
    }

    void openSystemMenu() {
        ASSERT_TRUE(holdUntil(KEY_F, [&] { return !heartsShown(); }));
        // The next-tab key, once a press, until the last tab shows.
        for (int tab = 0; tab < 6 && !systemMenuShown(); ++tab) {
            const std::vector<uint32_t> before = picture();
            holdUntil(KEY_PAGE_DOWN, [&] { return picture() != before; });
        }
        ASSERT_TRUE(systemMenuShown());
    }
    void down(int to) {
        ASSERT_TRUE(holdUntil(KEY_S, [&] { return systemMenuSelection() == to; })) << to;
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
    ASSERT_TRUE(holdUntil(KEY_F, [&] { return !heartsShown(); }))
        << "the menu replaces the world and its display";
    const std::vector<uint32_t> opened = picture();
    ASSERT_FALSE(opened.empty());
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(picture() == opened) << "a second of frames with the menu open changes nothing";

    EXPECT_TRUE(holdUntil(KEY_F, [&] { return heartsShown(); })) << "F closes the menu";
    EXPECT_FALSE(game->poll().has_value()) << game->standardErrorSoFar();

    probe->requestClose();
    std::optional<ProgramRun> run;
    ASSERT_TRUE(waitFor([&] { return (run = game->poll()).has_value(); }));
    EXPECT_EQ(run->status, 0) << run->standardError;
}

TEST_F(MenuKeys, SaveThenQuitFromTheSystemMenuWritesTheFileAndEndsTheGame) {
    // Down from no selection goes to "Resume", then to "Save"; E confirms.
    openSystemMenu();
    EXPECT_EQ(systemMenuSelection(), std::nullopt);
    down(0);
    down(1);
    ASSERT_TRUE(holdUntil(KEY_E, [&] { return heartsShown(); })) << "Save closes the menu";
    const std::filesystem::path saveFile = cwd.root() / "savefile.save";
    EXPECT_TRUE(std::filesystem::exists(saveFile));

    // The selection is kept: one more down is "Quit".
    openSystemMenu();
    EXPECT_EQ(systemMenuSelection(), 1);
    down(2);
    std::optional<ProgramRun> run;
    ASSERT_TRUE(holdUntil(KEY_E, [&] { return (run = game->poll()).has_value(); }))
        << game->standardErrorSoFar();
    EXPECT_EQ(run->status, 0) << run->standardError;
    EXPECT_THAT(withoutMissingSaveLines(run->standardError), testing::Not(testing::HasSubstr("error:")));
    // The game's shutdown ends with its last line; raylib's own lines of
    // closing the audio device, then the window, follow it.
    EXPECT_THAT(run->standardError, testing::HasSubstr("info: Deinitializing lens-beam.LensBeam\n"
                                                       "info: AUDIO: Device closed successfully\n"));
    const size_t audioClosed = run->standardError.find("info: AUDIO: Device closed successfully");
    const size_t windowClosed = run->standardError.find("info: Window closed successfully");
    ASSERT_NE(audioClosed, std::string::npos);
    EXPECT_LT(audioClosed, windowClosed);
    EXPECT_NE(windowClosed, std::string::npos);
    EXPECT_THAT(run->standardError, testing::EndsWith("info: Window closed successfully\n"));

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

// A save file from a game this one cannot read: the start refuses it.
const std::string refusedSave = std::string("\x04", 1) + "a save of a version to come";

class MenuKeysOverARefusedSave : public MenuKeys {
  protected:
    MenuKeysOverARefusedSave() { cwd.write("savefile.save", refusedSave); }

    // Pixels of the notice's text colour on the middle of its panel, where
    // the world of the fixture project draws none of that grey.
    int noticeTextPixels() const {
        int count = 0;
        for (const uint32_t pixel : probe->pixels(256, 488, 960, 48)) {
            count += (pixel & 0xFFFFFFu) == 0xC8C8C8u ? 1 : 0;
        }
        return count;
    }
};

TEST_F(MenuKeysOverARefusedSave, TheRefusedSaveIsToldAndStillOnDiskAfterTheNextSave) {
    EXPECT_TRUE(waitFor([&] { return noticeTextPixels() > 0; }, 10s)) << "the start tells the player";
    openSystemMenu();
    down(0);
    down(1);
    ASSERT_TRUE(holdUntil(KEY_E, [&] { return heartsShown(); })) << "Save closes the menu";
    EXPECT_TRUE(waitFor([&] { return noticeTextPixels() == 0; }, 30s)) << "the notice goes as notices go";
    EXPECT_EQ(cwd.read("savefile.save.refused"), refusedSave);
    EXPECT_NE(cwd.read("savefile.save"), refusedSave) << "the new game's save took the save's place";

    probe->requestClose();
    std::optional<ProgramRun> run;
    ASSERT_TRUE(waitFor([&] { return (run = game->poll()).has_value(); }));
    EXPECT_EQ(run->status, 0) << run->standardError;
    // The game's own form of the path, joined with a backslash.
    const std::string save = cwd.root().string() + "\\savefile.save";
    EXPECT_THAT(run->standardError,
                testing::HasSubstr("error: Save file \"" + save +
                                   "\" could not be read (error.InvalidVersion): it is kept as \"" + save +
                                   ".refused\", and a new game begins\n"));
}

} // namespace
} // namespace zvz
