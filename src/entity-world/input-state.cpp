/*
 * Tracks the down, pressed and released flags of each game action between steps. latch merges live
 * input into them, settle resets them to the live state, and takePressed consumes a press.
 */
#include "entity-world/input-state.hpp"

namespace zvz::Input {

namespace {

constexpr float stickThreshold = 0.5f;

std::size_t indexOf(GameAction action) {
    return static_cast<std::size_t>(action);
}

} // namespace

// Clears the flag, so a second call before the next latch returns false and a press is acted on
// only once.
bool takePressed(InputState& state, GameAction action) {
    const bool pressed = state.pressed[indexOf(action)];
    state.pressed[indexOf(action)] = false;
    return pressed;
}

bool isPressed(const InputState& state, GameAction action) {
    return state.pressed[indexOf(action)];
}

bool isDown(const InputState& state, GameAction action) {
    return state.down[indexOf(action)];
}

bool isReleased(const InputState& state, GameAction action) {
    return state.released[indexOf(action)];
}

// Flags only accumulate between settles. A tap that goes down and up across two latches leaves
// pressed, released and down all set.
void latch(InputState& state, const ActionFlags& live) {
    for (std::size_t action = 0; action < gameActionCount; ++action) {
        const bool now = live[action];
        const bool wasDown = state.down[action];
        state.pressed[action] = state.pressed[action] || (now && !wasDown);
        state.released[action] = state.released[action] || (!now && wasDown);
        state.down[action] = wasDown || now;
    }
}

// down takes the live values and both edge flags clear, so edges come only from later latches.
void settle(InputState& state, const ActionFlags& live) {
    state.down = live;
    state.pressed.fill(false);
    state.released.fill(false);
}

// Each axis counts only beyond 0.5 either way, and negative y means up. Example: x = 0.3 sets
// neither left nor right.
void setStick(InputState& state, float x, float y) {
    state.stickRight = x > stickThreshold;
    state.stickLeft = x < -stickThreshold;
    state.stickUp = y < -stickThreshold;
    state.stickDown = y > stickThreshold;
}

} // namespace zvz::Input
