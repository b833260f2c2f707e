/*
 * Checks camera-settings entities. The test covers how the four side locks pack into one integer,
 * how the settings area is sized from the entity's scale in 16-pixel tiles, and how device signals
 * toggle the settings' active flag. The fixture supplies the frame counter and deferred actions
 * that the state machines need. step advances time by 0.01 and runs one state-machine pass, so a
 * signal sent with activate takes effect on the next step.
 */
#include "actor/device-signal.hpp"
#include "assets/sprite.hpp"
#include "entity-world/entity-id.hpp"
#include "entity-world/frame-counter.hpp"
#include "physics/rigid-body.hpp"
#include "scene/camera-settings.hpp"
#include "scene/entity-properties.hpp"
#include "scene/materialize-entity.hpp"
#include "scene/scene-file.hpp"
#include "state-machine/deferred-actions.hpp"
#include "state-machine/state-machine.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// Argument order matches the packing order, right, top, left, bottom, so right fills the lowest
// byte.
PropertyObject locks(bool right, bool top, bool left, bool bottom) {
    PropertyObject locked;
    locked.right.value = right;
    locked.top.value = top;
    locked.left.value = left;
    locked.bottom.value = bottom;
    return locked;
}

// Fixed priority 5 and zoom 0.75 let the area test check that both are copied unchanged.
EntityCameraSettings record(bool enabled, PropertyObject locked = {}) {
    EntityCameraSettings made;
    made.enabled.value = enabled;
    made.locked.value = locked;
    made.priority.value = 5;
    made.zoomFactor.value = 0.75f;
    return made;
}

SceneEntity placedCameraSettings(Vector2 position, Vector2 scale) {
    SceneEntity entity;
    entity.id = *Uuid::parse("00000000-0000-4000-8000-0000000000d1");
    entity.type.type = EntityType::cameraSettings;
    entity.position = position;
    entity.scale = scale;
    return entity;
}

class CameraSettingsEntities : public testing::Test {
  protected:
    CameraSettingsEntities() {
        registry.setContext(FrameCounter{});
        registry.setContext(DeferredActions{});
    }

    // One world step's state-machine pass, with signals sent before it
    // arriving in it.
    void step() {
        ++registry.context<FrameCounter>().value;
        time += 0.01;
        updateStateMachines(registry, time);
    }
    // Press is the default signal kind, so a bare activate call sends a press.
    void activate(Entity entity, SignalKind kind = SignalKind::press) {
        sendSignal(registry.get<DeviceComponent>(entity), {&registry, time, entity}, kind);
    }
    bool enabled(Entity entity) { return registry.get<CameraSettings>(entity).active; }

    Registry registry;
    double time = 0.0;
};

TEST_F(CameraSettingsEntities, LocksPackOneByteASideRightTopLeftBottom) {
    // Top is byte 1 (0x100) and bottom is byte 3 (0x01000000), and their sum is 0x01000100.
    EXPECT_EQ(packCameraLocks(locks(false, true, false, true)), 0x01000100u);
    EXPECT_EQ(packCameraLocks(locks(true, false, false, false)), 0x00000001u);
    EXPECT_EQ(packCameraLocks(locks(false, false, true, false)), 0x00010000u);
    EXPECT_EQ(packCameraLocks(locks(true, true, true, true)), 0x01010101u);
}

TEST_F(CameraSettingsEntities, TheAreaCountsTilesOfSixteenPixelsAroundTheEntity) {
    // Scale {10, 4} is 160 by 64 pixels around {100, 50}. Half of each gives x from 100 - 80 = 20
    // to 180, and y from 50 - 32 = 18 to 82.
    const Entity entity = createCameraSettings(registry, placedCameraSettings({100, 50}, {10, 4}),
                                               record(true, locks(false, true, false, true)), 0.0);
    const CameraSettings& settings = registry.get<CameraSettings>(entity);
    EXPECT_EQ(settings.min.x, 20.0f);
    EXPECT_EQ(settings.max.x, 180.0f);
    EXPECT_EQ(settings.min.y, 18.0f);
    EXPECT_EQ(settings.max.y, 82.0f);
    EXPECT_EQ(settings.priority, 5u);
    EXPECT_EQ(settings.zoomFactor, 0.75f);
    EXPECT_FALSE(settings.lockedRight);
    EXPECT_TRUE(settings.lockedTop);
    EXPECT_FALSE(settings.lockedLeft);
    EXPECT_TRUE(settings.lockedBottom);
    const DeviceComponent& device = registry.get<DeviceComponent>(entity);
    EXPECT_EQ(device.kind, SignalKind::off);
    EXPECT_FALSE(device.isInteractable);
    EXPECT_FALSE(device.isLensActivated);
    EXPECT_EQ(registry.get<EntityId>(entity).uuid, placedCameraSettings({}, {}).id);
}

TEST_F(CameraSettingsEntities, EachActivationFlipsTheSettingAndNothingElseDoes) {
    const Entity disabled =
        createCameraSettings(registry, placedCameraSettings({0, 0}, {1, 1}), record(false), 0.0);
    const Entity enabledAtFirst =
        createCameraSettings(registry, placedCameraSettings({0, 0}, {1, 1}), record(true), 0.0);
    step();
    EXPECT_FALSE(enabled(disabled));
    EXPECT_TRUE(enabled(enabledAtFirst));
    step(); // no signal: no change
    EXPECT_FALSE(enabled(disabled));

    activate(disabled);
    // An on signal also flips the setting, so the entity that started enabled ends up disabled.
    activate(enabledAtFirst, SignalKind::on);
    step();
    EXPECT_TRUE(enabled(disabled));
    EXPECT_FALSE(enabled(enabledAtFirst));
    step(); // a press is consumed; an on is an edge of one step only
    EXPECT_TRUE(enabled(disabled));
    EXPECT_FALSE(enabled(enabledAtFirst));

    activate(disabled);
    // A press followed by an off in the same step leaves the setting as it was, because only the
    // off counts.
    activate(disabled, SignalKind::off); // the later signal of a step wins
    step();
    EXPECT_TRUE(enabled(disabled));
    activate(disabled);
    step();
    EXPECT_FALSE(enabled(disabled));
}

} // namespace
} // namespace zvz
