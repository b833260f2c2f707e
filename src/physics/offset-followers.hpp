// Entities carried at an offset from another's body.
#pragma once

#include "entity-world/registry.hpp"

namespace zvz {

// Every entity with an Offset and a body is placed at its parent's body
// position plus the offset; velocity untouched. A parent that is gone or has
// no body leaves it where it is. Walks the storage once and allocates nothing.
void followOffsets(Registry& registry);

} // namespace zvz
