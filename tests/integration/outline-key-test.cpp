// The C key, pressed as a player presses it, switches the body outlines of
// the world pass on and off again.
#include "integration/small-drawn-world.hpp"
#include "support/keyboard-window.hpp"
#include "support/real-keyboard.hpp"
#include "support/x-window.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

namespace zvz {
namespace {

test::KeyboardWindow* const keyboardWindow = static_cast<test::KeyboardWindow*>(
    testing::AddGlobalTestEnvironment(new test::KeyboardWindow(1920, 1080, "outline key")));

TEST(OutlineKey, PressingCTwiceShowsTheOutlinesAndRestoresThePicture) {
    ASSERT_TRUE(keyboardWindow->display->started()) << "Xvfb could not be started";
    ASSERT_TRUE(IsWindowReady());
    RealKeyboard keyboard;
    ASSERT_TRUE(keyboard.connected()) << "the display needs the XTEST extension";
    XWindowProbe probe;
    ASSERT_TRUE(probe.find("outline key", getpid()));
    keyboard.focus(probe.window());

    test::SmallDrawnWorld world;
    // Frames as the game's loop draws them: raylib reads the window's events
    // as each ends.
    const auto frameWhere = [&](bool cDown) {
        for (int frame = 0; frame < 200 && IsKeyDown(KEY_C) != cDown; ++frame) {
            BeginDrawing();
            drawWorld(world.game);
            EndDrawing();
        }
        return IsKeyDown(KEY_C) == cDown;
    };
    // The player's body spans world x -8 to 8: its left edge is at screen x 912.
    const auto outlined = [&] {
        BeginDrawing();
        const int red = test::countOf(world.drawn(), test::outlineRed, 900, 520, 20, 40);
        EndDrawing();
        return red > 0;
    };
    const auto tapC = [&] {
        keyboard.press(KEY_C);
        ASSERT_TRUE(frameWhere(true));
        keyboard.release(KEY_C);
        ASSERT_TRUE(frameWhere(false));
    };

    ASSERT_FALSE(outlined());
    tapC();
    // The frame that first saw the press switched the outlines on.
    EXPECT_TRUE(outlined());
    tapC();
    EXPECT_FALSE(outlined());
}

} // namespace
} // namespace zvz
