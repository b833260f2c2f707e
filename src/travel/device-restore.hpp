// The last step of entering a scene: the devices of the new scene take the
// states the world save holds for their ids, and a scene that comes back
// from a save stands as it stood then. A restore replays nothing: no device
// sees an edge from it, no sound plays and no movement runs.
//
// How a save's entries read depends on the kind of save; the older kinds
// read as older-device-restore.hpp says.
#pragma once

#include "entity-world/registry.hpp"
#include "save/save-data.hpp"

namespace zvz {

// `now` is the scene-entry clock.
void restoreDeviceStates(Registry& registry, const SaveData& worldSave, double now);

} // namespace zvz
