// The fireball step: every fireball looks at what it overlaps, in the order
// the spatial query finds it, and sets the flammable things alight.
#pragma once

namespace zvz {

class Registry;

// For every fireball, in the storage's order: a solid tile, a level wall or
// leaving the level ends it and the look; an invincible body, or one that is
// not flammable, is passed; a flammable body gets its on-fire reaction, and
// one that stops fireballs ends it (the look goes on). An ended fireball
// starts dying at once and goes with the dead of this step.
void updateFireballs(Registry& registry, double now);

} // namespace zvz
