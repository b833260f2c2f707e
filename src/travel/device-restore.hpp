// The last step of entering a scene: the devices of the new scene take the
// states the world save holds for their ids, and a scene that comes back
// from a save stands as it stood then. A restore replays nothing: no device
// sees an edge from it, no sound plays and no movement runs.
//
// A scene the save names as collected comes back from its entries and its
// devices' starting states alone (collected-scene-restore.hpp). A scene
// whose entries a save of an older version wrote, and that no collection
// has visited since, reads as that version read (older-device-restore.hpp).
// Any other scene was never collected: it is entered as for the first time.
#pragma once

#include "entity-world/registry.hpp"
#include "save/save-data.hpp"

namespace zvz {

// `now` is the scene-entry clock.
void restoreDeviceStates(Registry& registry, const SaveData& worldSave, double now);

} // namespace zvz
