// What the player does with the world besides fighting: the nearest
// character or interactable device and the nearest activated exit, chosen
// anew every step; going through an activated exit and its lock; drinking
// the health potion; talking and pressing; and steering a device it took
// over by a steering wheel. The request a ground state acts on in a step is
// in player-states.hpp.
#pragma once

#include "entity-world/entity.hpp"
#include "entity-world/registry.hpp"
#include "player/player-component.hpp"
#include "state-machine/state-machine-context.hpp"

#include <cstdint>
#include <optional>

namespace zvz {

// Half the side of the square around the centre of the player's body in
// which both targets are looked for.
inline constexpr float interactionReach = 16.0f;

// The character or interactable device whose body centre lies nearest to the
// player's among those whose bodies reach into the square; the first found
// on a tie; none without one.
void updateInteractionTarget(Registry& registry, Entity player, PlayerComponent& record);
// The activated exit whose area overlaps the square and whose centre lies
// nearest, the earlier in storage order on a tie; none without one.
void updateExitTarget(Registry& registry, Entity player, PlayerComponent& record);

// The world step's proximity stage: both targets of every player that is
// not dead or dying, interaction first.
void updateProximityTargets(Registry& registry, double now);

namespace Player {

// Consumes the enter press; true when a scene change to the exit target's
// entrance was requested. A lock whose item the player lacks shows "Locked!"
// and requests nothing; an open lock takes nothing.
bool useExit(const StateMachineContext& context);
// Consumes the use-item press and drinks the selected potion, unless the
// player is at full health with no damage pending: 5 health, or 5 less of
// the damage about to be taken.
void useHealthPotion(const StateMachineContext& context);
// Talks to a character, or presses an interactable device.
void interact(const StateMachineContext& context, Entity target);
// The update of "control", which the steering wheel enters: left and right
// push the steered body, interact or cancel hand the wheel back.
void controlState(const StateMachineContext& context);
bool isInControlState(Registry& registry);
// Switches the wheel off and runs every state machine once more at `now`,
// when the player steers; nothing otherwise.
void releaseControl(Registry& registry, double now);

} // namespace Player

} // namespace zvz
