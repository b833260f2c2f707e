// The last step of entering a scene: the devices of the new scene take the
// states the world save holds for their ids. A restore shows the state at
// once, without a movement or a sound. A restored device whose state set a
// level for its targets (a toggle, a fired trigger, an exploded wall, a broken
// tile) drives them with it again, so that what it drives stands as it stood
// when saved. Devices without an entry keep the state their scene properties
// give.
#pragma once

#include "entity-world/registry.hpp"
#include "save/save-data.hpp"

namespace zvz {

// Kind by kind in the order door, toggle, chest, fog of war, explosive wall,
// extending block, destructible tile, enter-area activator; within a kind in
// its storage's dense order. `now` is the scene-entry clock.
void restoreDeviceStates(Registry& registry, const SaveData& worldSave, double now);

} // namespace zvz
