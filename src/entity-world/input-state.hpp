// The latched state of the game's 14 physical actions and the table that
// binds the game's commands to them. Only the shell samples the keyboard and
// the gamepads (app/input.hpp); everything else reads this record, fetched
// from the registry, through the readers below.
//
// A press is latched: it stays visible from the frame it was seen in until
// the end of the next world step, so a frame that runs no step loses nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zvz {

enum class GameAction : uint8_t {
    faceUp,
    faceLeft,
    faceDown,
    faceRight,
    up,
    left,
    down,
    right,
    leftShoulder,
    leftTrigger,
    rightShoulder,
    rightTrigger,
    start,
    keyG,
};

inline constexpr std::size_t gameActionCount = 14;
inline constexpr std::size_t gamepadSlotCount = 4;

// One flag per action, indexed by the action's value.
using ActionFlags = std::array<bool, gameActionCount>;

// The action each game command reads. Commands are named, never numbered:
// one action serves several commands, and which of them acts on a press is
// decided by who reads it first in a step.
struct InputBindings {
    GameAction menuConfirm = GameAction::faceRight;
    GameAction interact = GameAction::faceRight;
    GameAction attack = GameAction::faceLeft;
    GameAction menuCancel = GameAction::faceDown;
    GameAction menuDown = GameAction::down;
    GameAction enter = GameAction::up;
    GameAction previousTab = GameAction::leftShoulder;
    GameAction nextTab = GameAction::rightShoulder;
    GameAction jump = GameAction::faceDown;
    GameAction menuLeft = GameAction::left;
    GameAction menu = GameAction::start;
    GameAction mist = GameAction::rightTrigger;
    GameAction menuRight = GameAction::right;
    GameAction menuUp = GameAction::up;
    GameAction useItem = GameAction::faceUp;
    GameAction fireball = GameAction::faceUp;
};

struct InputState {
    static constexpr std::string_view typeName = "input.InputState";

    // The gamepad whose buttons and stick are read. Once chosen it is never
    // emptied, not even when it is disconnected: its buttons then read as up.
    std::optional<uint32_t> activeGamepad;
    // Slot i holds i while gamepad i is available.
    std::array<std::optional<uint32_t>, gamepadSlotCount> gamepadSlots;
    // The active gamepad's left stick is past the threshold that way.
    bool stickRight = false;
    bool stickUp = false;
    bool stickLeft = false;
    bool stickDown = false;
    // Since the last clearing: went from up to down; was down at the clearing
    // or at any sample since; went from down to up.
    ActionFlags pressed{};
    ActionFlags down{};
    ActionFlags released{};
    InputBindings bindings;

    // The gamepad the samples read: the active one, else gamepad 0.
    uint32_t sampledGamepad() const { return activeGamepad.value_or(0); }
};

namespace Input {

// Consumes a press: reads the pressed flag and clears it, so that a later
// reader of the same action in the same step does not act on it again.
bool takePressed(InputState& state, GameAction action);
// Looks at the flags without changing them.
bool isPressed(const InputState& state, GameAction action);
bool isDown(const InputState& state, GameAction action);
bool isReleased(const InputState& state, GameAction action);

// The sampling halves that need no device. Both edges are computed against
// the down flags from before this sample; between two clearings the flags
// only ever go from false to true.
void latch(InputState& state, const ActionFlags& live);
// Ends the latching period: the edges go, down becomes the live state.
void settle(InputState& state, const ActionFlags& live);
// The left stick's directions, strictly past half way; up is negative y.
void setStick(InputState& state, float x, float y);

// The first available gamepad, in slot order, on which any action is down
// (actions in their order) becomes the active one; with none down the
// active gamepad stays as it was. `isActionDown(gamepad, action)` tells
// whether the action is down on that gamepad, keyboard included, so any
// held key makes the first available gamepad the active one.
template <class IsActionDown> void scanForActiveGamepad(InputState& state, IsActionDown isActionDown) {
    for (const std::optional<uint32_t>& slot : state.gamepadSlots) {
        if (!slot) {
            continue;
        }
        for (std::size_t action = 0; action < gameActionCount; ++action) {
            if (isActionDown(*slot, static_cast<GameAction>(action))) {
                state.activeGamepad = *slot;
                return;
            }
        }
    }
}

} // namespace Input

} // namespace zvz
