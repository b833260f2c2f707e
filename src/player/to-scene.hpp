// The "to scene" form of a scene transition, the only one the player asks for
// (by using an activated exit): the target scene's asset id and the id of the
// entrance entity to arrive at. The scene-transition step takes it from the
// player's record and clears it.
#pragma once

#include "entity-world/uuid.hpp"

namespace zvz {

struct ToScene {
    Uuid sceneId;
    Uuid entranceId;

    friend bool operator==(const ToScene&, const ToScene&) = default;
};

} // namespace zvz
