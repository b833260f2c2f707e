// The rules of a fight, run by the world step in this order: attacks,
// contact damage to the player, destroy-on-touch bodies, invincibility
// expiry, and, after the state machines, damage and dying. Damage is
// two-phase: attacks, touches and state functions only set an entity's
// pending damage; invincibility wipes it; the damage pass applies what is
// left.
#pragma once

#include "entity-world/entity.hpp"

namespace zvz {

class Registry;

// Ends attacks whose time or owner is over (a DeathComponent due at once);
// every live attack hits what its filter allows inside its area, each target
// once in its life and at most 32 in all, unless the player's shield blocks
// it first. The first hit in a step sets a target's pending damage.
void updateAttacks(Registry& registry, double now);

// Unless the player holds any Invincible: every active, living body that
// hurts on touch and overlaps the player either meets the shield (it is
// destroyed when it also vanishes on touch; one "shield-block.wav" per step)
// or touches: pending damage, has-hit, forced hurt and its callback.
void applyContactDamage(Registry& registry, Entity player, double now);

// Destroys the bodies that vanish on touching the player (unless it is
// intangible), the ground (a solid tile or a static boundary wall) or either.
void destroyTouchingBodies(Registry& registry, Entity player, double now);

// A timed Invincible that has run out goes, and the pending damage of that
// step survives; any other wipes its holder's pending damage.
void expireInvincibility(Registry& registry, double now);

// Applies the pending damage of every living entity, last in the storage
// first: its hit callback may change or cancel it; a survivor gets its hurt
// invincibility, an entity at 0 health starts dying, after its death
// animation when its settings name one.
void applyDamage(Registry& registry, double now);

} // namespace zvz
