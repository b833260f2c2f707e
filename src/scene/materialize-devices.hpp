// The level devices, the bush and the spawners, made from their kinds'
// templates: sprite and first animation, DeviceComponent, layer, body and
// groups. A device that acts also gets its own component, filled from its
// scene properties, and the "default" state machine with its kind's init
// function, which moves it into its first real state at the first world step.
#pragma once

#include "entity-world/registry.hpp"
#include "platform/panic.hpp"
#include "scene/scene-file.hpp"

#include <cstdint>
#include <memory>
#include <variant>

namespace zvz {

// The payload's record of kind R; a broken contract when it holds another.
template <class R> const R& recordOf(const EntityTypeData::Payload& payload) {
    const R* record = std::get_if<R>(&payload);
    if (record == nullptr) {
        panicUnreachable();
    }
    return *record;
}

// One of the devices that keep a typed record and a sprite on a draw layer:
// signal, toggle, timedToggle, delayDevice, button, the two doors,
// deviceExplosiveWall, destructibleTile, steeringWheel, chest and
// extendingBlockZ. `record` is the kind's record.
Entity materializeDevice(Registry& registry, const SceneEntity& entity, EntityType kind,
                         const EntityTypeData::Payload& record, uint32_t drawLayer, double now);

Entity materializeSignal(Registry& registry, const SceneEntity& entity, const EntitySignal& properties,
                         uint32_t drawLayer, double now);
Entity materializeToggle(Registry& registry, const SceneEntity& entity, const EntityToggle& properties,
                         uint32_t drawLayer, double now);
Entity materializeTimedToggle(Registry& registry, const SceneEntity& entity,
                              const EntityTimedToggle& properties, uint32_t drawLayer, double now);
Entity materializeDelayDevice(Registry& registry, const SceneEntity& entity,
                              const EntityDelayDevice& properties, uint32_t drawLayer, double now);
Entity materializeButton(Registry& registry, const SceneEntity& entity, const EntityButton& properties,
                         uint32_t drawLayer, double now);
Entity materializeDoor(Registry& registry, const SceneEntity& entity, const EntityDoor& properties,
                       bool isVertical, uint32_t drawLayer, double now);
Entity materializeExtendingBlockZ(Registry& registry, const SceneEntity& entity,
                                  const EntityExtendingBlockZ& properties, uint32_t drawLayer, double now);

// A hidden rectangle of the scene entity's scale, under the fog drawing.
Entity materializeFogOfWar(Registry& registry, const SceneEntity& entity, double now);
// A trigger area of the scene entity's scale around its position: no body,
// no group, no layer.
Entity materializeEnterAreaActivator(Registry& registry, const SceneEntity& entity,
                                     const EntityEnterAreaActivator& properties, double now);
Entity materializeMover(Registry& registry, const SceneEntity& entity, uint32_t drawLayer, double now);
Entity materializeBush(Registry& registry, const SceneEntity& entity, uint32_t drawLayer, double now);
// A 1 x 1 static box that touches nothing, carrying the scene entity's
// EntitySpawner.
Entity materializeSpawner(Registry& registry, const SceneEntity& entity);
// A spawner scene entity's kind and payload that throws `count` small gems
// over `duration` seconds from `nextSpawnAt` on; owned by the result.
std::shared_ptr<const void> gemSpawnerType(uint64_t count, double duration, double nextSpawnAt);
// Whether the entity is an enter-area activator that has fired.
bool isEnterAreaActivated(Registry& registry, Entity entity);

} // namespace zvz
