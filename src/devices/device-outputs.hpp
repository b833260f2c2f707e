// What every wired device does outwards: it signals the devices it names in
// its "activates" references (found anew by their ids at every send, so a
// device never holds another's handle), shows one of its animations and plays
// its sounds. Sounds go through the assets' hooks, as the player's do, so a
// world without audio (a test) can record them instead.
#pragma once

#include "actor/device-signal.hpp"
#include "assets/property-record.hpp"
#include "state-machine/state-machine-context.hpp"

#include <span>
#include <string_view>

namespace zvz {

// The machine every device's states live in.
inline constexpr std::string_view deviceMachine = "default";

// Send on (off) to every target in list order; only the entity ids are
// used, and an id no live device carries is skipped.
void signalTargetsOn(const StateMachineContext& context, std::span<const EntityReference> targets);
void signalTargetsOff(const StateMachineContext& context, std::span<const EntityReference> targets);

// Joins or leaves the group "devices". Every device is made a member, so a
// start that is solid finds itself there already and adds nothing.
void setSolidDevice(const StateMachineContext& context, bool solid);

// Plays `name` of the device's own animation set from frame 0 at the
// context's time, and shows that frame at once: a device entering a state at
// scene entry (a restored one) must not be drawn in its template's look in
// the frame drawn after a scene change, whose step ends before the animations
// run.
void showAnimation(const StateMachineContext& context, std::string_view name, bool loop);

void playDeviceSound(const StateMachineContext& context, std::string_view name);

} // namespace zvz
