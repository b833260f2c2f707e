// The game on the demo village, played with real keys: the start-up's own
// steps load the demo project and enter the village, the X server's test
// extension holds D for a second and then taps the space bar on the game's
// window, and the game's loop runs in this process frame by frame (100 a
// second, one world step each), drawing every frame into the window. The
// window's picture before and after shows the player's sprite moved.
#include "entity-world/input-state.hpp"
#include "game/game.hpp"
#include "physics/physics-world.hpp"
#include "platform/paths.hpp"
#include "support/village-loop.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <raylib.h>
#include <unistd.h>

namespace zvz {
namespace {

test::KeyboardWindow* const keyboardWindow = static_cast<test::KeyboardWindow*>(
    testing::AddGlobalTestEnvironment(new test::KeyboardWindow(screenWidth, screenHeight, windowTitle)));

// The cap and the trousers of the demo's player sheet: no other sheet of the
// demo has these colours, and every frame shows one of them.
constexpr uint32_t capRed = 0xd0403c;
constexpr uint32_t trousers = 0x574476;
// Half the side of the square looked at around the player's centre on
// screen: the sprite is 16 x 32 pixels of the sheet, drawn 6 times as large.
constexpr int around = 120;

class PlayerWalk : public test::VillageLoop {
  protected:
    void SetUp() override { enterVillage(*keyboardWindow, ZVZ_DEMO_PROJECT_DIR); }

    bool actionDown(GameAction action) { return Input::isDown(game.registry.context<InputState>(), action); }

    Vector2 playerCentre() {
        const RigidBody& body = game.registry.get<RigidBody>(game.player);
        return {*body.positionX, *body.positionY};
    }
    Vector2 onScreen(Vector2 world) { return GetWorldToScreen2D(world, game.registry.context<Camera2D>()); }
    // Pixels of the player's own colours in the square around `screen`.
    int playerPixelsAround(Vector2 screen) {
        const int x = static_cast<int>(screen.x) - around;
        const int y = static_cast<int>(screen.y) - around;
        const std::vector<uint32_t> read = probe.pixels(x, y, 2 * around, 2 * around);
        return static_cast<int>(
            std::ranges::count_if(read, [](uint32_t pixel) { return pixel == capRed || pixel == trousers; }));
    }
};

TEST_F(PlayerWalk, DHeldForASecondWalksRightAndTheSpaceBarJumps) {
    // Standing where the village puts it, on the ground.
    Vector2 start = playerCentre();
    ASSERT_TRUE(framesUntil([&] {
        const Vector2 previous = start;
        start = playerCentre();
        return start.y == previous.y;
    })) << "the player comes to rest";
    const Vector2 startOnScreen = onScreen(start);
    ASSERT_GT(playerPixelsAround(startOnScreen), 0) << "the player is drawn where it stands";

    keyboard.press(KEY_D);
    ASSERT_TRUE(framesUntil([&] { return actionDown(GameAction::right); }));
    frames(100);
    keyboard.release(KEY_D);
    ASSERT_TRUE(framesUntil([&] { return !actionDown(GameAction::right); }));
    frames(20);
    const Vector2 walked = playerCentre();
    EXPECT_GT(walked.x - start.x, 48.0f) << "a second of walking goes a few tiles";
    EXPECT_NEAR(walked.y, start.y, 0.5f) << "walking keeps to the ground";
    const Vector2 walkedOnScreen = onScreen(walked);
    ASSERT_GT(walkedOnScreen.x - startOnScreen.x, 2.0f * around)
        << "the camera lets the player move on screen";
    EXPECT_GT(playerPixelsAround(walkedOnScreen), 0) << "the sprite stands where the body went";
    EXPECT_EQ(playerPixelsAround(startOnScreen), 0) << "and no longer where it started";

    keyboard.press(KEY_SPACE);
    ASSERT_TRUE(framesUntil([&] { return actionDown(GameAction::faceDown); }));
    float highest = walked.y;
    for (int i = 0; i < 20; ++i) {
        frame();
        highest = std::min(highest, playerCentre().y);
    }
    keyboard.release(KEY_SPACE);
    EXPECT_LT(highest, walked.y - 16.0f) << "the jump lifts the player more than a tile";
    EXPECT_GT(playerPixelsAround(onScreen(playerCentre())), 0) << "the sprite rises with the body";
    ASSERT_TRUE(framesUntil([&] { return std::abs(playerCentre().y - walked.y) < 0.5f; }))
        << "and comes down again";
    EXPECT_GT(playerPixelsAround(onScreen(playerCentre())), 0);
}

} // namespace
} // namespace zvz
