// Characters turn to the player they talk with, and show it.
#pragma once

#include "entity-world/registry.hpp"

namespace zvz {

// The characters, from the storage's last to its first: the one the player
// talks to (option menu or dialogue) faces the player every step unless its
// definition keeps its facing, and switches to "Talking" once; with no
// conversation open a talking character switches back to "Idle" once.
void turnCharacters(Registry& registry, Entity player, double now);

} // namespace zvz
