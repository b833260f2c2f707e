// The last step of entering a scene: the devices of the new scene take the
// states the world save holds for their ids. A restore shows the state at
// once, without a movement, a sound or a signal to any target; the targets
// restore their own states. Devices without an entry keep the state their
// scene properties give.
#pragma once

#include "entity-world/registry.hpp"
#include "save/save-data.hpp"

namespace zvz {

// Kind by kind in the order door, toggle, chest, fog of war, explosive wall,
// extending block, destructible tile, enter-area activator; within a kind in
// its storage's dense order. `now` is the scene-entry clock.
void restoreDeviceStates(Registry& registry, const SaveData& worldSave, double now);

} // namespace zvz
