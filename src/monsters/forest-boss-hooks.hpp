// What the modules below reach the forest boss through: the boulder chest
// finds the boss and writes its boulder into the boss record.
#pragma once

#include "entity-world/registry.hpp"

namespace zvz {

// Registers the ForestBossHooks record; once, at start-up.
void registerForestBossHooks(Registry& registry);

} // namespace zvz
