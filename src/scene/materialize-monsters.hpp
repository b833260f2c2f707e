// The monsters of a level, made from their kinds' templates: sprite,
// health, death settings, drop, layer, facing, the group "monsters" and the
// body; then the monsters module gives the kinds that act their own record
// and first state.
#pragma once

#include "entity-world/registry.hpp"
#include "scene/scene-file.hpp"

#include <cstdint>
#include <memory>

namespace zvz {

// One of the eleven plain monster kinds (klet to forestBossSpawn, not the
// barling); any other kind is a broken contract.
Entity materializeMonster(Registry& registry, const SceneEntity& entity, EntityType kind, uint32_t drawLayer,
                          double now);

// A barling of `variant`: its "N Idle" first, moved along x by the
// variant's offset. With `hurtOnSpawn` it takes one hit's damage in the next
// damage pass, unless damage is pending already.
// The kind and payload of a barling of look `variant` (0 to 3), constant
// data for the spawn requests of a barling spawner.
std::shared_ptr<const void> barlingType(uint8_t variant);

Entity spawnBarling(Registry& registry, const SceneEntity& entity, uint32_t drawLayer, BarlingVariant variant,
                    bool hurtOnSpawn, double now);

// The kind and payload of the forest boss's minion, constant data that
// spawn requests refer to without owning it.
std::shared_ptr<const void> forestBossSpawnType();

} // namespace zvz
