// The level devices, the bush and the spawners, made from their kinds'
// templates: sprite and first animation, DeviceComponent, layer, body and
// groups. What each device does with its signals (its own component, the
// record it keeps and its states) joins the entity where the devices'
// behaviour is built.
#pragma once

#include "entity-world/registry.hpp"
#include "platform/panic.hpp"
#include "scene/scene-file.hpp"

#include <cstdint>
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

// A hidden rectangle of the scene entity's scale, under the fog drawing.
Entity materializeFogOfWar(Registry& registry, const SceneEntity& entity, double now);
// A trigger area of the scene entity's scale: no body, no layer.
Entity materializeEnterAreaActivator(Registry& registry, const SceneEntity& entity, double now);
Entity materializeMover(Registry& registry, const SceneEntity& entity, uint32_t drawLayer, double now);
Entity materializeBush(Registry& registry, const SceneEntity& entity, uint32_t drawLayer, double now);
// A 1 x 1 static box that touches nothing, carrying the scene entity's
// EntitySpawner.
Entity materializeSpawner(Registry& registry, const SceneEntity& entity);

} // namespace zvz
