// Debug shapes placed by a body's bounds: its outline, the forest boss's two
// proximity boxes and the state labels, all queued on the DebugDrawQueue for
// the next world frame. Each needs the entity to have a body (fatal
// otherwise).
#pragma once

#include "entity-world/entity.hpp"
#include "state-machine/state-machine-context.hpp"

#include <raylib.h>
#include <string_view>

namespace zvz {

class Registry;

inline constexpr Color debugRed{230, 41, 55, 255};

// A red 2-pixel outline of the context entity's body bounds.
void debugDrawBounds(const StateMachineContext& context);

// The red outline of the 16 x 48 box the near proximity test checks: from
// the body centre + (-192, 0) to + (-176, 48).
void debugDrawOffsetBoxNear(Registry& registry, Entity entity);
// The 48 x 48 box of the far test: from the body centre + (-320, 0) to + (-272, 48).
void debugDrawOffsetBoxFar(Registry& registry, Entity entity);

// `label` in white, 32 pixels left of the body's left edge at its vertical
// centre. State functions call it every step they run.
void debugStateLabel(const StateMachineContext& context, std::string_view label);

} // namespace zvz
