/*
 * Camera-settings areas are devices. `createCameraSettings` builds the area from a scene entity's
 * tile scale and record, then gives it a "default" machine whose first update follows `active` and
 * whose later updates flip between enabled and disabled on each activation taken. On a reload,
 * `settle` takes the place of that first update: it holds the carried input level, flips `active`
 * where needed, and enters a step that then runs `initialState`. The locks pass through a packed
 * form, one byte per side.
 */
#include "scene/camera-settings.hpp"

#include "actor/device-signal.hpp"
#include "entity-world/entity-id.hpp"
#include "physics/physics-world.hpp"
#include "scene/entity-properties.hpp"
#include "scene/scene-file.hpp"
#include "state-machine/state-machine.hpp"

namespace zvz {
namespace {

constexpr std::string_view defaultMachine = "default";

// Byte 0 is the least significant. For 0x00010001, bytes 0 and 2 are 1, so right and left are
// locked.
uint32_t lockByte(uint32_t packed, int index) {
    return (packed >> (8 * index)) & 0xFFu;
}

} // namespace

void CameraSettings::setLocks(uint32_t packed) {
    // Any non-zero byte counts as locked.
    lockedRight = lockByte(packed, 0) != 0;
    lockedTop = lockByte(packed, 1) != 0;
    lockedLeft = lockByte(packed, 2) != 0;
    lockedBottom = lockByte(packed, 3) != 0;
}

// Right and bottom locked give 1 | 1 << 24 = 0x01000001.
uint32_t packCameraLocks(const PropertyObject& locked) {
    const auto byte = [](bool value) { return value ? 1u : 0u; };
    return byte(locked.right.value) | byte(locked.top.value) << 8 | byte(locked.left.value) << 16 |
           byte(locked.bottom.value) << 24;
}

void CameraSettings::initialState(const StateMachineContext& context) {
    // `active` holds the record's value, or the value `settle` left, so the first update picks a
    // state without reading an activation.
    if (context.registry->get<CameraSettings>(context.entity).active) {
        toEnabled(context);
    } else {
        toDisabled(context);
    }
}

void CameraSettings::settle(const StateMachineContext& context, bool carriedOn, bool flipped) {
    // The carried level is held on the device's input as on or off.
    holdLevel(context.get<DeviceComponent>(), carriedOn ? SignalKind::on : SignalKind::off);
    CameraSettings& area = context.get<CameraSettings>();
    // An exclusive or: with `active` true and `flipped` true it becomes false, and with `flipped`
    // false it is left as it was.
    area.active = area.active != flipped;
    StateMachine::transition(context, defaultMachine, State{.enter = nullptr, .update = firstStepSettled});
}

// As a settled relay's: nothing written before the scene's first step is an
// activation, so the area enters its state without reading one.
void CameraSettings::firstStepSettled(const StateMachineContext& context) {
    initialState(context);
}

void CameraSettings::enabledState(const StateMachineContext& context) {
    if (Activation::take(context)) {
        toDisabled(context);
    }
}

void CameraSettings::disabledState(const StateMachineContext& context) {
    if (Activation::take(context)) {
        toEnabled(context);
    }
}

void CameraSettings::toEnabled(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine,
                             State{.enter =
                                       [](const StateMachineContext& entered) {
                                           // Each state's enter writes `active`, so the component
                                           // always matches the machine's state.
                                           entered.registry->get<CameraSettings>(entered.entity).active =
                                               true;
                                       },
                                   .update = enabledState});
}

void CameraSettings::toDisabled(const StateMachineContext& context) {
    StateMachine::transition(context, defaultMachine,
                             State{.enter =
                                       [](const StateMachineContext& entered) {
                                           entered.registry->get<CameraSettings>(entered.entity).active =
                                               false;
                                       },
                                   .update = disabledState});
}

Entity createCameraSettings(Registry& registry, const SceneEntity& sceneEntity,
                            const EntityCameraSettings& record, double now) {
    const Entity entity = registry.create();
    // The scale is in tiles: with 16 pixels per tile, a scale of 10 by 4 gives a 160 by 64 area,
    // half 80 by 32.
    const Vector2 half{sceneEntity.scale.x * pixelsPerTile / 2.0f,
                       sceneEntity.scale.y * pixelsPerTile / 2.0f};
    CameraSettings settings{
        .min = {sceneEntity.position.x - half.x, sceneEntity.position.y - half.y},
        .max = {sceneEntity.position.x + half.x, sceneEntity.position.y + half.y},
        .set = true,
        .priority = record.priority.value,
        .zoomFactor = record.zoomFactor.value,
        .active = record.enabled.value,
        .enabledAtStart = record.enabled.value,
    };
    settings.setLocks(packCameraLocks(record.locked.value));
    registry.add(entity, settings);
    registry.add(entity, DeviceComponent{});
    // The first update, `initialState`, reads the `CameraSettings` added above.
    setDefaultState({&registry, now, entity}, CameraSettings::initialState);
    registry.add(entity, EntityId{sceneEntity.id});
    return entity;
}

} // namespace zvz
