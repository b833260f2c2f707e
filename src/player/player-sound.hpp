// The player plays its sounds through the assets' hooks, as dying does.
#pragma once

#include "entity-world/registry.hpp"
#include "state-machine/service-hooks.hpp"

#include <string_view>

namespace zvz::Player {

inline void playSound(Registry& registry, std::string_view name) {
    registry.context<AssetHooks>().playSound(registry, name);
}

} // namespace zvz::Player
