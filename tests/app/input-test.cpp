#include "app/context-records.hpp"
#include "app/input.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// No key is down and no gamepad is there: what the stick flags and the
// latched state alone decide.
TEST(Input, TheStickCountsForTheFourDirectionsOnly) {
    InputState state;
    state.stickUp = state.stickLeft = state.stickDown = state.stickRight = true;
    for (size_t index = 0; index < gameActionCount; ++index) {
        const auto action = static_cast<GameAction>(index);
        const bool direction = action == GameAction::up || action == GameAction::left ||
                               action == GameAction::down || action == GameAction::right;
        EXPECT_EQ(Input::isActionDown(state, 0, action), direction) << index;
    }
    state.stickLeft = false;
    EXPECT_FALSE(Input::isActionDown(state, 0, GameAction::left));
    EXPECT_TRUE(Input::isActionDown(state, 0, GameAction::right));
}

TEST(Input, WithoutGamepadsTheUpdateFindsNoneAndTheClearingTakesTheLiveState) {
    Game game;
    registerContextRecords(game);
    InputState& state = game.registry.context<InputState>();
    // A key held at the last sample, let go since.
    state.down[static_cast<size_t>(state.bindings.jump)] = true;
    state.pressed[static_cast<size_t>(state.bindings.jump)] = true;

    Input::update(game.registry);
    for (const std::optional<uint32_t>& slot : state.gamepadSlots) {
        EXPECT_FALSE(slot.has_value());
    }
    EXPECT_FALSE(state.activeGamepad.has_value());
    // The sample sees it up: a release, the press kept until the clearing.
    EXPECT_TRUE(Input::isReleased(state, state.bindings.jump));
    EXPECT_TRUE(Input::isPressed(state, state.bindings.jump));
    EXPECT_TRUE(Input::isDown(state, state.bindings.jump));

    Input::clearEdges(game.registry);
    EXPECT_FALSE(Input::isPressed(state, state.bindings.jump));
    EXPECT_FALSE(Input::isReleased(state, state.bindings.jump));
    EXPECT_FALSE(Input::isDown(state, state.bindings.jump));
}

} // namespace
} // namespace zvz
