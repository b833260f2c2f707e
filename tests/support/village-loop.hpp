// The game's loop on the demo village in this process, for tests that drive
// it with real keys: the window shown on an X server of the program's own,
// the start-up's own steps loading the demo and entering the village, and
// frames run one by one (100 a second, one world step each), each drawn into
// the window. A test program registers the window once (see
// keyboard-window.hpp) and calls `enterVillage` from its SetUp.
#pragma once

#include "app/frame-drawing.hpp"
#include "entity-world/input-state.hpp"
#include "game/game.hpp"
#include "physics/rigid-body.hpp"
#include "support/keyboard-window.hpp"
#include "support/real-keyboard.hpp"
#include "support/started-game.hpp"
#include "support/temporary-directory.hpp"
#include "support/x-window.hpp"

#include <gtest/gtest.h>
#include <raylib.h>
#include <unistd.h>

namespace zvz::test {

class VillageLoop : public testing::Test {
  protected:
    void enterVillage(const KeyboardWindow& window, const std::string& demoProject) {
        ASSERT_TRUE(window.display->started()) << "Xvfb could not be started";
        ASSERT_TRUE(IsWindowReady());
        ASSERT_TRUE(keyboard.connected()) << "the display needs the XTEST extension";
        ASSERT_TRUE(probe.find(windowTitle, getpid()));
        keyboard.focus(probe.window());
        startGame(game, demoProject, "scenes/village.scene.json", saves.path("savefile.save"));
    }

    // One frame of the game's loop: a 0.01-second frame steps the world once
    // and draws it; raylib reads the window's events as the drawing ends.
    void frame() {
        frameStart += 0.01;
        game.advanceFrame(frameStart, 0.01f);
        drawFrame(game);
    }
    template <class Done> bool framesUntil(Done done, int budget = 300) {
        for (int i = 0; i < budget; ++i) {
            frame();
            if (done()) {
                return true;
            }
        }
        return false;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }

    bool actionDown(GameAction action) { return Input::isDown(game.registry.context<InputState>(), action); }
    // A key pressed until the game holds its action; let go until it does not.
    void holdUntil(int key, GameAction action) {
        keyboard.press(key);
        ASSERT_TRUE(framesUntil([&] { return actionDown(action); }));
    }
    void letGo(int key, GameAction action) {
        keyboard.release(key);
        ASSERT_TRUE(framesUntil([&] { return !actionDown(action); }));
    }
    void tap(int key, GameAction action) {
        holdUntil(key, action);
        letGo(key, action);
    }
    Vector2 playerCentre() {
        const RigidBody& body = game.registry.get<RigidBody>(game.player);
        return {*body.positionX, *body.positionY};
    }

    XWindowProbe probe;
    RealKeyboard keyboard;
    TemporaryDirectory saves;
    Game game;
    double frameStart = 0.0;
};

} // namespace zvz::test
