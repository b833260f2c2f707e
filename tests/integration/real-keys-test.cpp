// Real key presses reach the game: the X server's test extension presses
// keys on the game's window, GLFW and raylib take them in, the pre-update
// latches them into the InputState, and a state function of the world step
// reads them there, as the player's states do.
#include "entity-world/input-state.hpp"
#include "game/game.hpp"
#include "state-machine/state-machine.hpp"
#include "support/keyboard-window.hpp"
#include "support/real-keyboard.hpp"
#include "support/stepped-world.hpp"
#include "support/x-window.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <raylib.h>
#include <set>
#include <unistd.h>
#include <vector>

namespace zvz {
namespace {

// What the reader saw of each action in the steps it ran in.
struct SeenActions {
    static constexpr std::string_view typeName = "test.SeenActions";
    std::vector<std::set<GameAction>> pressed;
    std::vector<std::set<GameAction>> down;
    std::vector<std::set<GameAction>> released;
};

// A state function that looks at every action without consuming anything.
void recordActions(const StateMachineContext& context) {
    const InputState& input = context.registry->context<InputState>();
    SeenActions& seen = context.registry->context<SeenActions>();
    std::set<GameAction> pressed;
    std::set<GameAction> down;
    std::set<GameAction> released;
    for (size_t index = 0; index < gameActionCount; ++index) {
        const auto action = static_cast<GameAction>(index);
        if (Input::isPressed(input, action)) {
            pressed.insert(action);
        }
        if (Input::isDown(input, action)) {
            down.insert(action);
        }
        if (Input::isReleased(input, action)) {
            released.insert(action);
        }
    }
    seen.pressed.push_back(pressed);
    seen.down.push_back(down);
    seen.released.push_back(released);
}

// The game's window, shown, on an X server of this program's own.
test::KeyboardWindow* const keyboardWindow = static_cast<test::KeyboardWindow*>(
    testing::AddGlobalTestEnvironment(new test::KeyboardWindow(screenWidth, screenHeight, windowTitle)));

// The game's own frame loop in this process, on its real window, with a
// player standing in an empty level and one entity that reads the input.
class RealKeys : public testing::Test, protected test::SteppedWorld {
  protected:
    RealKeys() {
        addStandInPlayer({0, 0});
        registry.setContext(SeenActions{});
        setDefaultState({&registry, 0.0, registry.create()}, recordActions);
    }

    void SetUp() override {
        ASSERT_TRUE(keyboardWindow->display->started()) << "Xvfb could not be started";
        ASSERT_TRUE(IsWindowReady()) << "tests that open the window need a display (run them under Xvfb)";
        ASSERT_TRUE(keyboard.connected()) << "the display needs the XTEST extension";
        XWindowProbe probe;
        ASSERT_TRUE(probe.find(windowTitle, getpid()));
        keyboard.focus(probe.window());
    }

    SeenActions& seen() { return registry.context<SeenActions>(); }

    // Frames of the game's loop until `done` or a frame budget runs out. The
    // frame time is the one step of a 100 Hz frame, so every frame after the
    // first steps the world once. Of the frame's drawing only its end is
    // kept, where raylib polls the window's events.
    template <class Done> bool runFramesUntil(Done done) {
        for (int frame = 0; frame < 200; ++frame) {
            game.advanceFrame(GetTime(), 0.01f);
            BeginDrawing();
            EndDrawing();
            if (done()) {
                return true;
            }
        }
        return false;
    }
    bool stepPressed(GameAction action) {
        return !seen().pressed.empty() && seen().pressed.back().contains(action);
    }

    RealKeyboard keyboard;
};

TEST_F(RealKeys, EachKeyPressesItsActionsInTheNextStep) {
    struct Case {
        int key;
        std::set<GameAction> actions;
    };
    const std::vector<Case> cases = {
        {KEY_SPACE, {GameAction::faceDown}},
        {KEY_E, {GameAction::faceRight}},
        {KEY_LEFT_CONTROL, {GameAction::faceLeft}},
        {KEY_R, {GameAction::faceUp}},
        {KEY_W, {GameAction::up}},
        {KEY_A, {GameAction::left}},
        {KEY_S, {GameAction::down}},
        {KEY_D, {GameAction::right}},
        {KEY_PAGE_UP, {GameAction::leftShoulder, GameAction::rightTrigger}},
        {KEY_PAGE_DOWN, {GameAction::rightShoulder}},
        {KEY_RIGHT_SHIFT, {GameAction::rightShoulder}},
        {KEY_LEFT_SHIFT, {GameAction::rightTrigger}},
        {KEY_G, {GameAction::keyG}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        keyboard.press(c.key);
        ASSERT_TRUE(
            runFramesUntil([&] { return !seen().pressed.empty() && !seen().pressed.back().empty(); }));
        EXPECT_EQ(seen().pressed.back(), c.actions);
        keyboard.release(c.key);
        ASSERT_TRUE(
            runFramesUntil([&] { return !seen().released.empty() && !seen().released.back().empty(); }));
        EXPECT_EQ(seen().released.back(), c.actions);
        // Once released, nothing is down after the next step's clearing.
        ASSERT_TRUE(runFramesUntil([&] { return seen().down.back().empty(); }));
    }
}

TEST_F(RealKeys, AHeldKeyIsPressedOnceDownEveryStepAndReleasedOnce) {
    keyboard.press(KEY_D);
    ASSERT_TRUE(runFramesUntil([&] { return stepPressed(GameAction::right); }));
    const size_t pressedAt = seen().pressed.size();
    // Ten more steps with the key held.
    ASSERT_TRUE(runFramesUntil([&] { return seen().pressed.size() == pressedAt + 10; }));
    keyboard.release(KEY_D);
    ASSERT_TRUE(runFramesUntil(
        [&] { return !seen().released.empty() && seen().released.back().contains(GameAction::right); }));

    size_t presses = 0;
    size_t releases = 0;
    for (size_t step = 0; step < seen().pressed.size(); ++step) {
        presses += seen().pressed[step].count(GameAction::right);
        releases += seen().released[step].count(GameAction::right);
        if (step + 1 >= pressedAt && step + 1 < seen().pressed.size()) {
            EXPECT_TRUE(seen().down[step].contains(GameAction::right)) << step;
        }
    }
    EXPECT_EQ(presses, 1u);
    EXPECT_EQ(releases, 1u);
}

} // namespace
} // namespace zvz
