// The component of a camera-settings entity: an area of the level with the
// sides the camera's view may not pass, a priority for overlapping areas, a
// zoom factor and whether signals have enabled it. The camera keeps records
// of the same shape that it derives from these (the bounds of its target).
//
// A camera-settings entity is also a device: each activation it receives
// flips it between enabled and disabled. It has no body and no sprite.
#pragma once

#include "assets/property-record.hpp"
#include "entity-world/entity.hpp"
#include "entity-world/registry.hpp"
#include "state-machine/state-machine-context.hpp"

#include <cstdint>
#include <raylib.h>
#include <string_view>

namespace zvz {

struct EntityCameraSettings;
struct SceneEntity;

struct CameraSettings {
    static constexpr std::string_view typeName = "camera-settings.CameraSettings";

    // In the component the area's top-left and bottom-right corners; in a
    // record the camera derives, the smallest and largest camera target.
    Vector2 min{};
    Vector2 max{};
    bool set = true;
    uint64_t priority = 0;   // the highest wins where areas overlap
    float zoomFactor = 1.0f; // the camera's zoom is 6 x this
    bool lockedRight = false;
    bool lockedTop = false;
    bool lockedLeft = false;
    bool lockedBottom = false;
    bool active = false; // enabled; switched by device signals
    bool enabledAtStart = false; // the scene's "enabled", which a save compares with

    // The four locks from their packed form (byte 0 right, 1 top, 2 left, 3 bottom).
    void setLocks(uint32_t packed);

    // The "default" machine: the first update follows the record's
    // "enabled"; afterwards every activation flips the entity.
    static void initialState(const StateMachineContext& context);
    static void enabledState(const StateMachineContext& context);
    static void disabledState(const StateMachineContext& context);
    static void toEnabled(const StateMachineContext& context);
    static void toDisabled(const StateMachineContext& context);
    // The level carried over a reload, instead of the first update: the area
    // stands `flipped` from its record's "enabled" when an odd number of
    // activations reached it before the save.
    static void settle(const StateMachineContext& context, bool carriedOn, bool flipped);
    // The settled area's first step: its state entered, no activation read.
    static void firstStepSettled(const StateMachineContext& context);
};

// The "locked" sides packed one byte each, 0 or 1: byte 0 right, byte 1 top,
// byte 2 left, byte 3 bottom.
uint32_t packCameraLocks(const PropertyObject& locked);

// A camera-settings entity for a scene entity: its area centred on the
// entity and "scale" tiles of 16 pixels, the record's values, a device
// input that is neither interactable nor lens-activated, its "default"
// machine and the scene entity's id.
Entity createCameraSettings(Registry& registry, const SceneEntity& sceneEntity,
                            const EntityCameraSettings& record, double now);

} // namespace zvz
