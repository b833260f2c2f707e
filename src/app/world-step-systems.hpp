// The small systems that live in the world step itself, each walking one
// storage or view once and allocating nothing.
#pragma once

#include "entity-world/registry.hpp"

namespace zvz {

// Every entity with an Offset and a body is placed at its parent's body
// position plus the offset; velocity untouched. A parent that is gone or has
// no body leaves it where it is.
void followOffsets(Registry& registry);

// The characters, from the storage's last to its first: the one the player
// talks to (option menu or dialogue) faces the player every step unless its
// definition keeps its facing, and switches to "Talking" once; with no
// conversation open a talking character switches back to "Idle" once.
void turnCharacters(Registry& registry, Entity player, double now);

} // namespace zvz
