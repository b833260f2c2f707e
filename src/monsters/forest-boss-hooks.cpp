/*
 * Fills the ForestBossHooks context record with three callbacks: finding the boss, storing a
 * dropped boulder in the boss record and clearing it when it lands.
 */
#include "monsters/forest-boss-hooks.hpp"

#include "actor/service-hooks.hpp"
#include "monsters/forest-boss.hpp"

namespace zvz {
namespace {

void boulderDropped(Registry& registry, Entity boss, Entity boulder) {
    registry.get<ForestBoss>(boss).boulder = boulder;
}

// Besides clearing the boulder, this leaves the boss marked for a stun and for the shorter
// regeneration.
void boulderLanded(Registry& registry, Entity boss) {
    ForestBoss& record = registry.get<ForestBoss>(boss);
    record.boulder.reset();
    record.shortRegeneration = true;
    record.boulderHit = true;
}

} // namespace

void registerForestBossHooks(Registry& registry) {
    registry.setContext(ForestBossHooks{firstForestBoss, boulderDropped, boulderLanded});
}

} // namespace zvz
