/*
 * Maps each game action to up to two keys, one gamepad button and an optional stick direction, and
 * samples them once per frame. update records which gamepad slots are connected and lets
 * scanForActiveGamepad choose the active pad through isActionDown. It then feeds that pad's left
 * stick into the state and latches the live action flags. clearEdges settles the same live flags
 * without reading the stick again.
 */
#include "app/input.hpp"

#include <array>
#include <cstddef>
#include <raylib.h>

namespace zvz::Input {

namespace {

// Marks an action that has no gamepad button, so isActionDown skips the button query for it.
constexpr int noButton = -1;

enum class Stick : uint8_t { none, up, left, down, right };

struct ActionSource {
    std::array<int, 2> keys; // KEY_NULL past the action's last key
    int button;
    Stick stick;
};

// Indexed by GameAction. Page Up belongs to two actions: it presses both.
constexpr std::array<ActionSource, gameActionCount> actionSources{{
    {{KEY_R, KEY_NULL}, GAMEPAD_BUTTON_RIGHT_FACE_UP, Stick::none},
    {{KEY_LEFT_CONTROL, KEY_NULL}, GAMEPAD_BUTTON_RIGHT_FACE_LEFT, Stick::none},
    {{KEY_SPACE, KEY_NULL}, GAMEPAD_BUTTON_RIGHT_FACE_DOWN, Stick::none},
    {{KEY_E, KEY_NULL}, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT, Stick::none},
    {{KEY_W, KEY_NULL}, GAMEPAD_BUTTON_LEFT_FACE_UP, Stick::up},
    {{KEY_A, KEY_NULL}, GAMEPAD_BUTTON_LEFT_FACE_LEFT, Stick::left},
    {{KEY_S, KEY_NULL}, GAMEPAD_BUTTON_LEFT_FACE_DOWN, Stick::down},
    {{KEY_D, KEY_NULL}, GAMEPAD_BUTTON_LEFT_FACE_RIGHT, Stick::right},
    {{KEY_PAGE_UP, KEY_NULL}, GAMEPAD_BUTTON_LEFT_TRIGGER_1, Stick::none},
    {{KEY_NULL, KEY_NULL}, GAMEPAD_BUTTON_LEFT_TRIGGER_2, Stick::none},
    {{KEY_PAGE_DOWN, KEY_RIGHT_SHIFT}, GAMEPAD_BUTTON_RIGHT_TRIGGER_1, Stick::none},
    {{KEY_PAGE_UP, KEY_LEFT_SHIFT}, GAMEPAD_BUTTON_RIGHT_TRIGGER_2, Stick::none},
    {{KEY_F, KEY_NULL}, GAMEPAD_BUTTON_MIDDLE_RIGHT, Stick::none},
    {{KEY_G, KEY_NULL}, noButton, Stick::none},
}};

bool stickFlag(const InputState& state, Stick stick) {
    switch (stick) {
    case Stick::none:
        return false;
    case Stick::up:
        return state.stickUp;
    case Stick::left:
        return state.stickLeft;
    case Stick::down:
        return state.stickDown;
    case Stick::right:
        return state.stickRight;
    }
    // Reached only for a Stick value outside its enumerators, which then reads as not pressed.
    return false;
}

ActionFlags liveActions(const InputState& state) {
    ActionFlags live{};
    for (std::size_t action = 0; action < gameActionCount; ++action) {
        // Every action is checked against the single pad that sampledGamepad returns, while the
        // keyboard counts no matter which pad that is.
        live[action] = isActionDown(state, state.sampledGamepad(), static_cast<GameAction>(action));
    }
    return live;
}

} // namespace

bool isActionDown(const InputState& state, uint32_t gamepad, GameAction action) {
    const ActionSource& source = actionSources[static_cast<std::size_t>(action)];
    for (const int key : source.keys) {
        // KEY_NULL slots are skipped. Any one listed key being down is enough, so the
        // right-trigger-2 action fires on either Page Up or Left Shift.
        if (key != KEY_NULL && IsKeyDown(key)) {
            return true;
        }
    }
    const bool buttonDown =
        source.button != noButton && IsGamepadButtonDown(static_cast<int>(gamepad), source.button);
    return buttonDown || stickFlag(state, source.stick);
}

void update(Registry& registry) {
    InputState& state = registry.context<InputState>();
    for (std::size_t slot = 0; slot < gamepadSlotCount; ++slot) {
        // The slot index doubles as raylib's gamepad id. A slot whose pad is not available is
        // reset to nullopt every frame, so an unplugged pad drops out.
        state.gamepadSlots[slot] = IsGamepadAvailable(static_cast<int>(slot))
                                       ? std::optional<uint32_t>(static_cast<uint32_t>(slot))
                                       : std::nullopt;
    }
    scanForActiveGamepad(state, [&state](uint32_t gamepad, GameAction action) {
        return isActionDown(state, gamepad, action);
    });
    // Without an active gamepad, setStick is not called and the stick flags keep their earlier
    // values.
    if (state.activeGamepad) {
        const int gamepad = static_cast<int>(*state.activeGamepad);
        setStick(state, GetGamepadAxisMovement(gamepad, GAMEPAD_AXIS_LEFT_X),
                 GetGamepadAxisMovement(gamepad, GAMEPAD_AXIS_LEFT_Y));
    }
    latch(state, liveActions(state));
}

void clearEdges(Registry& registry) {
    InputState& state = registry.context<InputState>();
    settle(state, liveActions(state));
}

} // namespace zvz::Input
