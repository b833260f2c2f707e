// The contact pass at the end of a physics step: every contact of the step,
// in order, grounds the body it has resting on a tile or a static body
// (`OnGround`, and the player's ground flags and landing), goes to the entity
// contact lists and to the collision callbacks of its bodies. Callbacks may
// destroy entities or take bodies away: a contact naming one that is gone is
// left out from then on.
#pragma once

namespace zvz {

class Registry;
struct PhysicsWorld;

// Runs the pass over the world's contacts. `OnGround` and the player's
// `onGround` and `landed` must have been cleared before.
void passContactsOn(Registry& registry, PhysicsWorld& world, double clock);

} // namespace zvz
