// The game's loop on the demo village (or another scene of the demo) in this
// process, for tests that drive it with real keys: the window shown on an X
// server of the program's own, the start-up's own steps loading the demo and
// entering the scene, and frames run one by one (100 a second, one world
// step each), each drawn into the window. A test program registers the
// window once (see keyboard-window.hpp) and calls `enterVillage` or
// `enterScene` from its SetUp.
#pragma once

#include "app/frame-drawing.hpp"
#include "entity-world/input-state.hpp"
#include "game/game.hpp"
#include "physics/rigid-body.hpp"
#include "physics/physics-world.hpp"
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
        enterScene(window, demoProject, "scenes/village.scene.json");
    }
    // Another scene of the demo, at its entrance "start".
    void enterScene(const KeyboardWindow& window, const std::string& demoProject, const std::string& scene) {
        ASSERT_TRUE(window.display->started()) << "Xvfb could not be started";
        ASSERT_TRUE(IsWindowReady());
        ASSERT_TRUE(keyboard.connected()) << "the display needs the XTEST extension";
        ASSERT_TRUE(probe.find(windowTitle, getpid()));
        keyboard.focus(probe.window());
        startGame(game, demoProject, scene, saves.path("savefile.save"));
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
    // Puts the player's feet on `floor` at `x`, at rest.
    void placePlayer(float x, float floor) {
        RigidBody& body = game.registry.get<RigidBody>(game.player);
        *body.positionX = x;
        *body.positionY = floor - 14.0f;
        *body.velocityX = 0.0f;
        *body.velocityY = 0.0f;
        body.updateBounds();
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
