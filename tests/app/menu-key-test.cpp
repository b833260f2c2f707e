// The F key as a player presses it: real key presses through the X server's
// test extension, on a display of the test's own, reach the game's window,
// open the pause menu over a small world built directly, hold that world
// still, and close the menu again. The frames are the game's own, drawing
// included, at exactly 100 a second of frame time.
#include "actor/health.hpp"
#include "app/context-records.hpp"
#include "app/frame-drawing.hpp"
#include "assets/sprite.hpp"
#include "game/game.hpp"
#include "physics/physics-world.hpp"
#include "player/player-component.hpp"
#include "support/keyboard-window.hpp"
#include "support/loaded-project.hpp"
#include "support/offscreen-frame.hpp"
#include "support/real-keyboard.hpp"
#include "support/temporary-directory.hpp"
#include "support/x-window.hpp"
#include "view/debug-drawing.hpp"
#include "view/draw-list.hpp"
#include "view/world-drawing.hpp"

#include <gtest/gtest.h>
#include <raylib.h>
#include <unistd.h>

namespace zvz {
namespace {

using test::OffscreenFrame;
using test::Picture;

test::KeyboardWindow* const keyboardWindow = static_cast<test::KeyboardWindow*>(
    testing::AddGlobalTestEnvironment(new test::KeyboardWindow(screenWidth, screenHeight, windowTitle)));

class MenuKey : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(keyboardWindow->display->started()) << "Xvfb could not be started";
        ASSERT_TRUE(IsWindowReady() && IsAudioDeviceReady()) << "needs a display (Xvfb) and an audio device";
        ASSERT_TRUE(keyboard.connected()) << "the display needs the XTEST extension";
        XWindowProbe probe;
        ASSERT_TRUE(probe.find(windowTitle, getpid()));
        keyboard.focus(probe.window());

        registerContextRecords(game);
        ASSERT_TRUE(test::loadProjectAssets(registry, minimalProject(), directory.root()));
        PhysicsWorld::create(registry, {640, 360});
        registerPlayerHooks(registry);
        createDrawList(game);
        createDebugDrawQueue(game);
        game.player = registry.createWithComponent(PlayerComponent{});
        registry.add(game.player, HealthComponent{.health = 3, .maxHealth = 3});
        registry.context<PhysicsWorld>().addBody(game.player, {0, 0}, 1.0f,
                                                 BodyDef{rectangleShape({16, 32}), 1.0f, 0.0f, true, false});
        // Something that moves while the world runs: a crate falling freely.
        crate = registry.create();
        registry.context<PhysicsWorld>().addBody(crate, {40, -100}, 1.0f,
                                                 BodyDef{rectangleShape({16, 16}), 1.0f, 0.0f, false, false});
        registry.add(crate, Tint{Color{255, 255, 0, 255}});
    }
    void TearDown() override { test::releaseProjectAssets(registry); }

    // One frame of the game's loop; the drawing's end polls the window's events.
    void frame() {
        frameStart += 0.01;
        game.advanceFrame(frameStart, 0.01f);
        drawFrame(game);
    }
    bool menuOpen() { return registry.get<PlayerComponent>(game.player).menuOpen; }
    // Presses and releases F, holding it for frames until the menu has
    // flipped: a closed menu reads its key in the world step.
    bool tapF() {
        const bool wasOpen = menuOpen();
        keyboard.press(KEY_F);
        int frames = 0;
        for (; frames < 200 && menuOpen() == wasOpen; ++frames) {
            frame();
        }
        keyboard.release(KEY_F);
        for (int i = 0; i < 5; ++i) {
            frame();
        }
        return menuOpen() != wasOpen;
    }
    float crateY() { return *registry.get<RigidBody>(crate).positionY; }
    Picture worldPicture() {
        return offscreen.draw([&] { drawWorld(game); });
    }

    RealKeyboard keyboard;
    TemporaryDirectory directory;
    Game game;
    Registry& registry = game.registry;
    Entity crate;
    double frameStart = 0.0;
    OffscreenFrame offscreen;
};

TEST_F(MenuKey, FOpensTheMenuTheWorldStandsStillAndFClosesIt) {
    for (int i = 0; i < 20; ++i) {
        frame();
    }
    const float fallingFrom = crateY();
    for (int i = 0; i < 20; ++i) {
        frame();
    }
    ASSERT_GT(crateY(), fallingFrom) << "the world runs before the menu opens";

    ASSERT_TRUE(tapF());
    EXPECT_TRUE(game.paused);
    const double clock = game.fixedClock;
    const float stoodAt = crateY();
    const Picture before = worldPicture();
    // A second of frames.
    for (int i = 0; i < 100; ++i) {
        frame();
    }
    EXPECT_TRUE(menuOpen());
    EXPECT_EQ(game.fixedClock, clock);
    EXPECT_EQ(crateY(), stoodAt);
    EXPECT_TRUE(worldPicture().sameIn(before, 0, 0, 1920, 1080));

    ASSERT_TRUE(tapF());
    EXPECT_FALSE(game.paused);
    for (int i = 0; i < 20; ++i) {
        frame();
    }
    EXPECT_GT(crateY(), stoodAt);
}

} // namespace
} // namespace zvz
