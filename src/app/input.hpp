// The shell's side of input: the one place that asks raylib for the keyboard
// and the gamepads. Once per frame `Input::update` samples the 14 actions into
// the latched InputState (entity-world/input-state.hpp), and the end of every
// world step clears the latched edges.
#pragma once

#include "entity-world/input-state.hpp"
#include "entity-world/registry.hpp"

#include <cstdint>

namespace zvz::Input {

// Whether the action is down now: its keys (the first one down decides), else
// its button on `gamepad`, or for the four directions the stick flags of the
// last update.
bool isActionDown(const InputState& state, uint32_t gamepad, GameAction action);

// Once per frame: gamepad slots, the active gamepad, the stick, the latching.
void update(Registry& registry);

// Edges go, down becomes the live state (using the stick flags of the last
// update): at the end of every world step, and after the pause menu has read
// its input.
void clearEdges(Registry& registry);

} // namespace zvz::Input
