// A world for the devices' tests that run the real world step (see
// scene-stepped-world.hpp) over a 640 x 320 level without tiles, with the
// stand-in player far to the left and the devices' animation sets (one frame
// of 0.1 s per name unless a test asks for more).
#pragma once

#include "actor/device-signal.hpp"
#include "devices/pickups.hpp"
#include "entity-world/entity-id.hpp"
#include "scene/materialize-devices.hpp"
#include "support/scene-stepped-world.hpp"
#include "support/step-loops.hpp"

#include <map>
#include <string>
#include <vector>

namespace zvz::test {

struct SceneDeviceWorld : SceneSteppedWorld, StepLoops<SceneDeviceWorld> {
    static constexpr uint32_t drawLayer = charactersLayer;

    // `frames`: frame counts of the device sheets' animations by name.
    explicit SceneDeviceWorld(const std::map<std::string_view, int>& frames = {},
                              Vector2 levelSize = {640, 320})
        : SceneSteppedWorld(levelSize, {-300, 0}) {
        for (const AnimationSheet sheet :
             {AnimationSheet::deviceExplosiveWall, AnimationSheet::destructibleTile, AnimationSheet::fogOfWar,
              AnimationSheet::chest, AnimationSheet::steeringWheel, AnimationSheet::mover,
              AnimationSheet::bush}) {
            addSheet(sheet, frames);
        }
    }

    // A scene entity of `kind` with `payload`; its id is `id` or a new one.
    SceneEntity sceneEntity(EntityType kind, EntityTypeData::Payload payload, Vector2 position,
                            Vector2 scale = {1, 1}, std::optional<Uuid> id = std::nullopt) {
        return {.id = id ? *id : Uuid::random(registry),
                .type = {.type = kind, .payload = std::move(payload)},
                .position = position,
                .scale = scale};
    }
    Entity device(EntityType kind, EntityTypeData::Payload payload, Vector2 position) {
        const SceneEntity made = sceneEntity(kind, std::move(payload), position);
        return materializeDevice(registry, made, kind, made.type.payload, drawLayer, now());
    }

    // A device that only listens: a body-less entity with an id and a DeviceComponent.
    Entity listener(const Uuid& id) {
        const Entity entity = registry.createWithComponent(EntityId{id});
        registry.add(entity, DeviceComponent{});
        return entity;
    }
    // Sends `kind` to the entity's device in a step of its own, as a sender's
    // state function would: the device sees it in the next step.
    void signal(Entity entity, SignalKind kind) {
        sendSignal(registry.get<DeviceComponent>(entity), context(entity), kind);
        step();
    }
    void press(Entity entity) { signal(entity, SignalKind::press); }
    // The signal an entity's device sees as an edge in the coming step.
    std::optional<SignalKind> edgeNextStep(Entity entity) {
        const DeviceComponent& device = registry.get<DeviceComponent>(entity);
        if (device.stamp != registry.context<FrameCounter>().value) {
            return std::nullopt;
        }
        return device.kind;
    }

    std::string animationOf(Entity entity) {
        return registry.get<AnimationComponent>(entity).animation->name;
    }
};

// The gems lying in the world, thrown or dropped.
inline size_t gems(Registry& registry) {
    return registry.storageFor<ItemPickup>().set().size();
}

// "activates" lists of scene files.
inline EntityReferenceArray references(std::initializer_list<Uuid> ids) {
    EntityReferenceArray made;
    for (const Uuid& id : ids) {
        made.items.push_back({.id = {}, .value = {.sceneId = {}, .entityId = id}});
    }
    return made;
}

} // namespace zvz::test
