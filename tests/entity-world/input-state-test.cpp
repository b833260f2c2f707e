/*
 * Tests the per-action input flags: latch folds each frame's live button sample into pressed, down
 * and released, settle clears them at each simulation step, and isPressed, isDown, isReleased and
 * takePressed read them. A table of sample and clear events traces one action over several frames.
 * Other tests cover the default command bindings, the stick's half-way threshold and the scan that
 * picks the active gamepad from the slots.
 */
#include "entity-world/input-state.hpp"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace zvz {
namespace {

// What one action reads as after a frame's sample or a step's clearing.
struct Flags {
    bool pressed;
    bool down;
    bool released;
};

// Sample events stand for a frame's latch and clear events for a step's settle; the suffix gives
// the live state of faceDown.
enum class Event { sampleDown, sampleUp, clearDown, clearUp };

struct LatchCase {
    const char* name;
    std::vector<std::pair<Event, Flags>> frames;
};

void apply(InputState& state, Event event) {
    // Only faceDown is ever set live here, so every other action stays up.
    ActionFlags live{};
    live[static_cast<std::size_t>(GameAction::faceDown)] =
        event == Event::sampleDown || event == Event::clearDown;
    if (event == Event::sampleDown || event == Event::sampleUp) {
        Input::latch(state, live);
    } else {
        Input::settle(state, live);
    }
}

TEST(InputLatching, FramesAndStepsLeaveTheFlagsOfTheTable) {
    // In the first case the press and the release both come before any step, yet all three flags
    // stay true until clearUp, so a step still sees a tap shorter than itself. In the hold case, a
    // clear with the button down drops pressed but keeps down, and the release then stays visible
    // until the next clear.
    const std::vector<LatchCase> cases = {
        {"press and release between two steps is seen at once",
         {{Event::sampleDown, {true, true, false}},
          {Event::sampleUp, {true, true, true}},
          {Event::clearUp, {false, false, false}}}},
        {"a hold gives one press, down every step, one release",
         {{Event::sampleDown, {true, true, false}},
          {Event::clearDown, {false, true, false}},
          {Event::sampleDown, {false, true, false}},
          {Event::clearDown, {false, true, false}},
          {Event::sampleUp, {false, true, true}},
          {Event::clearUp, {false, false, false}},
          {Event::sampleUp, {false, false, false}}}},
        {"a frame without a step keeps the press for the next step",
         {{Event::sampleDown, {true, true, false}},
          {Event::sampleDown, {true, true, false}},
          {Event::clearDown, {false, true, false}}}},
        {"a release seen after a clearing to up is no edge",
         {{Event::sampleDown, {true, true, false}},
          {Event::clearUp, {false, false, false}},
          {Event::sampleUp, {false, false, false}}}},
    };
    for (const LatchCase& latchCase : cases) {
        SCOPED_TRACE(latchCase.name);
        InputState state;
        int frame = 0;
        for (const auto& [event, expected] : latchCase.frames) {
            SCOPED_TRACE(frame++);
            apply(state, event);
            EXPECT_EQ(Input::isPressed(state, GameAction::faceDown), expected.pressed);
            EXPECT_EQ(Input::isDown(state, GameAction::faceDown), expected.down);
            EXPECT_EQ(Input::isReleased(state, GameAction::faceDown), expected.released);
            // No other action moves.
            EXPECT_FALSE(Input::isDown(state, GameAction::faceRight));
        }
    }
}

TEST(InputLatching, AReaderThatTakesAPressLeavesNoneForTheNext) {
    InputState state;
    ActionFlags live{};
    live[static_cast<std::size_t>(state.bindings.menuConfirm)] = true;
    Input::latch(state, live);
    // menuConfirm and interact share E: the first reader in the step wins.
    EXPECT_TRUE(Input::takePressed(state, state.bindings.menuConfirm));
    // takePressed consumes the press, so the second command on the same action reads false while
    // the action is still down.
    EXPECT_FALSE(Input::takePressed(state, state.bindings.interact));
    EXPECT_TRUE(Input::isDown(state, state.bindings.interact));
}

TEST(InputBindings, CommandsDefaultToTheirActions) {
    const InputBindings bindings;
    // Several commands share an action: menuConfirm and interact use faceRight, menuCancel and
    // jump faceDown, menuUp and enter up, useItem and fireball faceUp.
    const std::vector<std::pair<GameAction, GameAction>> table = {
        {bindings.menuConfirm, GameAction::faceRight},
        {bindings.interact, GameAction::faceRight},
        {bindings.attack, GameAction::faceLeft},
        {bindings.menuCancel, GameAction::faceDown},
        {bindings.menuDown, GameAction::down},
        {bindings.enter, GameAction::up},
        {bindings.previousTab, GameAction::leftShoulder},
        {bindings.nextTab, GameAction::rightShoulder},
        {bindings.jump, GameAction::faceDown},
        {bindings.menuLeft, GameAction::left},
        {bindings.menu, GameAction::start},
        {bindings.mist, GameAction::rightTrigger},
        {bindings.menuRight, GameAction::right},
        {bindings.menuUp, GameAction::up},
        {bindings.useItem, GameAction::faceUp},
        {bindings.fireball, GameAction::faceUp},
    };
    for (const auto& [bound, expected] : table) {
        EXPECT_EQ(bound, expected);
    }
}

TEST(InputStick, OnlyAPushStrictlyPastHalfWayIsADirection) {
    struct Case {
        float x, y;
        bool right, up, left, down;
    };
    // The threshold is strict, so 0.5 on both axes gives no direction, and a negative y counts as
    // up, a positive y as down.
    const std::vector<Case> cases = {
        {0.5f, 0.5f, false, false, false, false},  {-0.5f, -0.5f, false, false, false, false},
        {0.51f, 0.0f, true, false, false, false},  {-0.51f, 0.0f, false, false, true, false},
        {0.0f, -0.51f, false, true, false, false}, {0.0f, 0.51f, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        InputState state;
        Input::setStick(state, c.x, c.y);
        EXPECT_EQ(state.stickRight, c.right);
        EXPECT_EQ(state.stickUp, c.up);
        EXPECT_EQ(state.stickLeft, c.left);
        EXPECT_EQ(state.stickDown, c.down);
    }
}

// Buttons held per gamepad, and keys, which count on every gamepad.
struct Devices {
    std::map<uint32_t, std::set<GameAction>> buttons;
    std::set<GameAction> keys;

    // Keys are checked first, so a held key makes this true for any gamepad id the scan asks
    // about.
    bool isActionDown(uint32_t gamepad, GameAction action) const {
        if (keys.contains(action)) {
            return true;
        }
        const auto held = buttons.find(gamepad);
        return held != buttons.end() && held->second.contains(action);
    }
};

void scan(InputState& state, const Devices& devices) {
    // The callback answers whether an action is down on a given gamepad; the scan supplies the
    // gamepad ids.
    Input::scanForActiveGamepad(state, [&devices](uint32_t gamepad, GameAction action) {
        return devices.isActionDown(gamepad, action);
    });
}

TEST(InputGamepads, TheScanFromSlotZeroChoosesTheActiveGamepadAndNeverClearsIt) {
    InputState state;
    state.gamepadSlots = {0u, 1u, std::nullopt, std::nullopt};
    // With nothing down, the scan chooses no gamepad.
    scan(state, {});
    EXPECT_FALSE(state.activeGamepad.has_value());

    scan(state, {.buttons = {{1u, {GameAction::start}}}, .keys = {}});
    // Start held on gamepad 1 picks it, since the gamepad in slot 0 has nothing down.
    EXPECT_EQ(state.activeGamepad, 1u);

    // Nothing down anywhere: it stays.
    scan(state, {});
    EXPECT_EQ(state.activeGamepad, 1u);

    // A held key counts on gamepad 0 first.
    scan(state, {.buttons = {}, .keys = {GameAction::keyG}});
    EXPECT_EQ(state.activeGamepad, 0u);

    scan(state, {.buttons = {{1u, {GameAction::leftTrigger}}}, .keys = {}});
    EXPECT_EQ(state.activeGamepad, 1u);
    // Gamepad 1 goes away: it stays active, and gamepad 0 takes over only
    // once something is down on it.
    state.gamepadSlots = {0u, std::nullopt, std::nullopt, std::nullopt};
    scan(state, {.buttons = {{1u, {GameAction::start}}}, .keys = {}});
    // Start is still held on gamepad 1, but it is no longer in a slot, so the scan does not reach
    // it and the choice stays as it was.
    EXPECT_EQ(state.activeGamepad, 1u);
    scan(state, {.buttons = {{0u, {GameAction::faceUp}}}, .keys = {}});
    EXPECT_EQ(state.activeGamepad, 0u);
}

TEST(InputGamepads, AnEmptySlotIsSkipped) {
    InputState state;
    state.gamepadSlots = {std::nullopt, std::nullopt, 2u, std::nullopt};
    scan(state, {.buttons = {}, .keys = {GameAction::up}});
    // Slots 0 and 1 are empty, so the key, which reads as down on every gamepad, first counts for
    // the gamepad in slot 2, and sampledGamepad reports that gamepad too.
    EXPECT_EQ(state.activeGamepad, 2u);
    EXPECT_EQ(state.sampledGamepad(), 2u);
}

} // namespace
} // namespace zvz
