// The player plays its sounds through the assets' hooks, as dying does.
#pragma once

#include "actor/service-hooks.hpp"
#include "entity-world/registry.hpp"

#include <string_view>

namespace zvz::Player {

inline void playSound(Registry& registry, std::string_view name) {
    registry.context<AssetHooks>().playSound(registry, name);
}

} // namespace zvz::Player
