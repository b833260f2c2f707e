// Ids of the generated assets and scene entities. Every id the game does not
// fix is derived from a stable name, so each build writes the same ids and
// device states saved under an entity id stay valid across builds.
#pragma once

#include "entity-world/uuid.hpp"

#include <string_view>

namespace zvz::demo {

Uuid nameId(std::string_view name);

// The text form of an id the game requires; a malformed literal is a fault of
// the generator and stops it.
Uuid fixedId(std::string_view text);

} // namespace zvz::demo
