// The small systems that live in the world step itself, each walking one
// storage or view once and allocating nothing.
#pragma once

#include "entity-world/registry.hpp"

namespace zvz {

// Every entity with an Offset and a body is placed at its parent's body
// position plus the offset; velocity untouched. A parent that is gone or has
// no body leaves it where it is.
void followOffsets(Registry& registry);

} // namespace zvz
