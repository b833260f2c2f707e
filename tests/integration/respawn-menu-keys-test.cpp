// The menu key pressed for real in the step that removes the dying player:
// the game's loop on a small fixture project in this process, its window on
// an X server of the program's own, F pressed through the test extension.
// A rehearsal on a game of its own counts the frames from the lethal hit to
// that step; frames without time hold the real press latched until the
// step comes. After the respawn the world runs and F opens and closes the
// menu again.
#include "entity-world/input-state.hpp"
#include "game/game.hpp"
#include "player/player-component.hpp"
#include "support/lethal-hit.hpp"
#include "support/test-project.hpp"
#include "support/village-loop.hpp"

#include <gtest/gtest.h>
#include <raylib.h>
#include <string>

namespace zvz {
namespace {

test::KeyboardWindow* const keyboardWindow = static_cast<test::KeyboardWindow*>(
    testing::AddGlobalTestEnvironment(new test::KeyboardWindow(screenWidth, screenHeight, windowTitle)));

class RespawnMenuKeys : public test::VillageLoop {
  protected:
    void SetUp() override {
        TestProject project = minimalProject();
        project.files["levels/start.level.json"] =
            flooredLevel(project.idOf("textures/tileset-initial.png.texture.json"), 8, 4);
        project.write(root());
        dyingFrame = rehearseTheDeath();
        enterScene(*keyboardWindow, root(), scene);
    }
    void TearDown() override { game.deinit(); }

    std::string root() { return (files.root() / "project").string(); }
    // The frame after the lethal hit whose step removes the player, on a game
    // of its own, gone before the one played starts.
    int rehearseTheDeath() {
        Game rehearsal;
        test::startGame(rehearsal, root(), scene, saves.path("rehearsal.save"));
        double clock = frameStart;
        const int frames = test::framesFromLethalHitToRemoval(
            rehearsal,
            [&] {
                clock += 0.01;
                rehearsal.advanceFrame(clock, 0.01f);
            },
            [](int) {});
        rehearsal.deinit();
        return frames;
    }
    bool menuPressLatched() {
        return game.registry.context<InputState>().pressed[static_cast<size_t>(GameAction::start)];
    }
    bool menuOpen() { return game.registry.get<PlayerComponent>(game.player).menuOpen; }
    // A frame without time: no step runs, the window's events are read.
    void timelessFrame() {
        game.advanceFrame(frameStart, 0.0f);
        drawFrame(game);
    }

    static constexpr const char* scene = "scenes/start.scene.json";
    TemporaryDirectory files;
    int dyingFrame = 0;
};

TEST_F(RespawnMenuKeys, FPressedInTheDyingStepLeavesTheRespawnedPlayerInARunningWorldWhereFStillWorks) {
    ASSERT_GT(dyingFrame, 0);

    const Entity first = game.player;
    const int removedIn = test::framesFromLethalHitToRemoval(
        game, [&] { frame(); },
        [&](int next) {
            if (next != dyingFrame) {
                return;
            }
            keyboard.press(KEY_F);
            for (int i = 0; i < 200 && !menuPressLatched(); ++i) {
                timelessFrame();
            }
        });
    keyboard.release(KEY_F);
    ASSERT_EQ(removedIn, dyingFrame);
    ASSERT_FALSE(game.registry.valid(first));

    frame();
    ASSERT_TRUE(game.registry.valid(game.player));
    EXPECT_FALSE(menuOpen());
    EXPECT_FALSE(game.paused);
    const double clock = game.fixedClock;
    frames(5);
    EXPECT_GT(game.fixedClock, clock) << "the world steps";

    holdUntil(KEY_F, GameAction::start);
    keyboard.release(KEY_F);
    frames(5);
    ASSERT_TRUE(menuOpen()) << "F opens the menu";
    EXPECT_TRUE(game.paused);
    holdUntil(KEY_F, GameAction::start);
    keyboard.release(KEY_F);
    frames(5);
    EXPECT_FALSE(menuOpen()) << "and closes it";
    EXPECT_FALSE(game.paused);
}

} // namespace
} // namespace zvz
