/*
 * Asks the player module for the guard rectangle, tests areas against it for blocking, and plays
 * the block sound through the asset services.
 */
#include "combat/shield.hpp"

#include "actor/service-hooks.hpp"
#include "entity-world/registry.hpp"

namespace zvz {

std::optional<Bounds> guardOf(Registry& registry, Entity player) {
    // Without PlayerHooks there is no guard, so guardCovers reports false and nothing is blocked.
    if (!registry.hasContext<PlayerHooks>()) {
        return std::nullopt;
    }
    const GuardRect guard = registry.context<PlayerHooks>().guardRect(registry, player);
    return Bounds{guard.min, guard.max};
}

bool guardCovers(Registry& registry, Entity player, const Bounds& area) {
    const std::optional<Bounds> guard = guardOf(registry, player);
    return guard && overlapsStrictly(*guard, area);
}

void playShieldBlock(Registry& registry) {
    if (registry.hasContext<AssetHooks>()) {
        registry.context<AssetHooks>().playSound(registry, "shield-block.wav");
    }
}

} // namespace zvz
