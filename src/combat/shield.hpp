// The player's shield as attacks and touching bodies meet it.
#pragma once

#include "entity-world/entity.hpp"
#include "physics/bounds.hpp"

#include <optional>

namespace zvz {

class Registry;

// The player's guard rectangle, or none while no player module serves it.
std::optional<Bounds> guardOf(Registry& registry, Entity player);

// Whether the guard of `player` overlaps `area` strictly: only touching it
// does not block.
bool guardCovers(Registry& registry, Entity player, const Bounds& area);

// "shield-block.wav", through the asset services when they are there.
void playShieldBlock(Registry& registry);

} // namespace zvz
