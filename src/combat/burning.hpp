// Burning. An entity is flammable when it carries `FireSettings`: the
// fireball step calls its on-fire reaction. A reaction usually calls `burn`,
// which hangs a fire entity on the burning entity for a while: the "fire"
// sheet's "burn" loop on a 1 x 1 body that follows the burning body, gone
// when its time is up or in the step its burning entity starts dying. A
// burning entity that takes fire damage carries an `OnFire` and its fire
// runs a second machine, "on_fire", that deals the damage. Fire never
// spreads: nothing but the fireball step ever calls a reaction.
#pragma once

#include "state-machine/state-machine-context.hpp"

#include <string_view>

namespace zvz {

struct FireSettings {
    static constexpr std::string_view typeName = "burning.FireSettings";

    // Called with the context {registry, game clock, the flammable entity};
    // none: the entity reacts to nothing but may still stop fireballs.
    StateFunction onFire = nullptr;
    bool stopsFireball = false; // a fireball that touches the entity ends
};

// The fire damage cadence of an entity that burns with damage. It stays when
// the fire ends, so a later fire goes on with the same cadence.
struct OnFire {
    static constexpr std::string_view typeName = "burning.OnFire";

    double nextDamageAt = 0.0; // game clock; the first damage is due at once
};

// Hangs a fire on the context entity (which must have a body) for `duration`
// seconds and returns the fire's context {registry, context time, fire}, to
// which the caller may add machines. The burning entity itself is left alone.
StateMachineContext burn(const StateMachineContext& context, double duration);

// `burn` with fire damage: the context entity gets an `OnFire` unless it has
// one, and the fire a machine "on_fire" running `Fire::damageState` after its
// "fire_animation". Returns the fire's context.
StateMachineContext burnWithDamage(const StateMachineContext& context, double duration);

namespace Fire {

// "fire_animation": ends the fire in the step its burning entity is gone or
// starts dying, then rests in `noopState`.
void animationState(const StateMachineContext& fire);
// "on_fire": 1 damage (scaled by the burning entity's multiplier) now and
// every second after, while the fire lasts. A tick that finds the burning
// entity invincible or already hit deals nothing; the cadence goes on.
void damageState(const StateMachineContext& fire);

} // namespace Fire

} // namespace zvz
