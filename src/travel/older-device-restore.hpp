// The two older readings of a save's device entries, which scene entry's
// restore applies to the saves written before it had a reading of its own:
// the rules below, kept apart so that those saves read as they always have.
//
// A save of version 2 (quietVersion) recorded every device as it would stand
// once quiet, all that was on its way landed: every entry is taken as it is
// and a device without one stands at its starting state. Relays, delay
// devices and camera areas take their levels as below.
//
// A save of version 1 (standingVersion) recorded the devices as they stood,
// pulses and signals on their way included, and is read thus:
// - A device with its own entry takes the saved state, whatever drives it and
//   in whatever order the scene lists them. A door or block without an entry
//   stood at its starting state, since a save keeps none for one there, and
//   comes back there whatever its drivers say; but where every driver that
//   reaches a door, block or fog through relays and delay devices has an
//   entry and they all speak one level, it stands at that level, which was
//   on its way to it (a wall saved in its blast).
// - A pulse running at the save (a timed toggle's, a button's) or a signal
//   waiting in a delay device counts as run to its end, but only for a device
//   that no lasting driver holds on: a door or block whose entry gives it the
//   state an on level brings, that a pulse or delay reaches and nothing
//   holds on, stands where the pulse's end (an off) leaves it. Lasting
//   drivers are the toggles that are on, the relays that carry on, and the
//   fired triggers, walls and tiles.
// - A relay or delay device keeps nothing and comes back at the level its
//   drivers' saved states give it. Drivers that speak are the saved toggles
//   and the fired triggers, walls and tiles, and the relays and delay
//   devices they reach; where two disagree, on wins. A relay or delay device
//   that none of them reaches has the level the relays' first announcements
//   gave it. A delay device comes back with what it held come out.
// - A camera area flips at every on edge: it comes back as its "enabled"
//   flipped once for every on its drivers' saved states imply, the first
//   announcement of every lit relay that reaches it included.
// - The relays' first announcements belong to a scene's first entry: once
//   any device of the scene has an entry, the relays take their levels
//   quietly instead. A scene with no entry at all cannot be told from one
//   never entered, and starts as a first entry does.
#pragma once

#include "entity-world/registry.hpp"
#include "save/save-data.hpp"

#include <cstdint>

namespace zvz {

// The devices of the current scene take `save`'s entries, read as `version`
// says whatever the save's own version field holds: standingVersion as
// things stood, quietVersion (and any later one) as recorded once quiet.
// `now` is the scene-entry clock.
void restoreOlderDeviceStates(Registry& registry, const SaveData& save, uint64_t version, double now);

} // namespace zvz
