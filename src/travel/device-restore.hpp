// The last step of entering a scene: the devices of the new scene take the
// states the world save holds for their ids, and a scene that comes back
// from a save stands as it stood then. A restore replays nothing: no device
// sees an edge from it, no sound plays and no movement runs.
//
// - A device with its own entry takes the saved state, whatever drives it and
//   in whatever order the scene lists them. The one exception is a door or
//   block whose entry only a pulse can have given it (a timed toggle's or a
//   button's, the only drivers that reach it): the pulse counts as over, and
//   the device stands where its end leaves it.
// - A device that keeps nothing itself (a relay's lamp, a delay device, a
//   camera area, a door or block without an entry) comes back at the level
//   its drivers' saved states give it. Drivers that speak are the saved
//   toggles and the fired triggers, walls and tiles, and the relays and delay
//   devices they reach; where two disagree, on wins. A relay, delay device or
//   camera area that none of them reaches has the level the relays' first
//   announcements gave it; a door or block that none reaches stands as its
//   properties give.
// - The relays' first announcements belong to a scene's first entry: once
//   any device of the scene has an entry, the relays take their levels
//   quietly instead. A scene with no entry at all cannot be told from one
//   never entered, and starts as a first entry does.
#pragma once

#include "entity-world/registry.hpp"
#include "save/save-data.hpp"

namespace zvz {

// `now` is the scene-entry clock.
void restoreDeviceStates(Registry& registry, const SaveData& worldSave, double now);

} // namespace zvz
