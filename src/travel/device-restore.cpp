#include "travel/device-restore.hpp"

#include "devices/chest.hpp"
#include "devices/destructible-tile.hpp"
#include "devices/door.hpp"
#include "devices/enter-area-activator.hpp"
#include "devices/explosive-wall.hpp"
#include "devices/extending-block-z.hpp"
#include "devices/fog-of-war.hpp"
#include "devices/signal-device.hpp"
#include "devices/toggle.hpp"
#include "entity-world/entity-id.hpp"
#include "scene/camera-settings.hpp"

#include <algorithm>
#include <vector>

namespace zvz {
namespace {

// Every entity of the kind's storage that has an entry gets `restore` with
// the saved state. The entities are listed first: a restore is a state
// transition, which may add or remove components of other kinds.
template <class Device, class State, class Restore>
void restoreKind(Registry& registry, const OrderedMap<Uuid, State>& states, double now, Restore restore) {
    const std::span<const Entity> dense = registry.storageFor<Device>().set().dense();
    const std::vector<Entity> devices(dense.begin(), dense.end());
    for (const Entity entity : devices) {
        if (const State* saved = states.find(registry.get<EntityId>(entity).uuid)) {
            restore(StateMachineContext{&registry, now, entity}, *saved);
        }
    }
}

// The saved state, then the kind's first update, which takes the device
// straight to what that state shows without signalling anyone.
template <class Device, class State> void restoreThenInit(const StateMachineContext& context, State saved) {
    context.get<Device>().state = saved;
    Device::init(context);
}

// A device a restored one drives takes the level at once, as it stood when
// the save was made: a relay lights its lamp and passes the level on (as a
// relay lit from the start does), a door or a block stands where that level
// puts it, without a movement or a sound, and a camera area, which flips at
// each on and keeps nothing in the save, gets the on again in the scene's
// first steps. The others are left alone: a device that keeps its own saved
// state would count the activation twice, and a timed or delayed one would
// replay a pulse long over. `reached` keeps a ring of relays from going round.
class LevelDrive {
  public:
    LevelDrive(Registry& registry, double now) : registry_(registry), now_(now) {}

    void drive(const Uuid& target, SignalKind level) {
        const std::optional<Entity> found = findEntityByUuid(registry_, target);
        if (!found || !registry_.has<DeviceComponent>(*found) ||
            std::ranges::find(reached_, *found) != reached_.end()) {
            return;
        }
        reached_.push_back(*found);
        const StateMachineContext context{&registry_, now_, *found};
        DeviceComponent& device = context.get<DeviceComponent>();
        if (registry_.has<SignalDevice>(*found)) {
            // The level without an edge: the relay passes it on itself, and
            // an edge would make it pass it on a second time.
            device.time = now_;
            device.kind = level;
            SignalDevice& relay = context.get<SignalDevice>();
            relay.isOff = level == SignalKind::off;
            SignalDevice::init(context);
            for (const EntityReference& next : std::vector(relay.activates)) {
                drive(next.entityId, level);
            }
        } else if (registry_.has<DoorDevice>(*found)) {
            sendSignal(device, context, level);
            if (level != SignalKind::press) {
                context.get<DoorDevice>().state = level == SignalKind::on ? DoorState::open : DoorState::closed;
            }
            Door::init(context);
        } else if (registry_.has<ExtendingBlockZ>(*found)) {
            sendSignal(device, context, level);
            ExtendingBlockZ::enterByLevel(context);
        } else if (registry_.has<CameraSettings>(*found)) {
            sendSignal(device, context, level);
        }
    }

  private:
    Registry& registry_;
    double now_;
    std::vector<Entity> reached_;
};

Uuid targetId(const Uuid& id) {
    return id;
}
Uuid targetId(const EntityReference& reference) {
    return reference.entityId;
}

// Every device of the kind with an entry in `states` whose restored state
// has sent `level` to its targets drives them with it again.
template <class Device, class State, class Level>
void driveFromKind(Registry& registry, const OrderedMap<Uuid, State>& states, LevelDrive& drive,
                   Level levelOf) {
    const std::span<const Entity> dense = registry.storageFor<Device>().set().dense();
    for (const Entity entity : std::vector<Entity>(dense.begin(), dense.end())) {
        if (!states.contains(registry.get<EntityId>(entity).uuid)) {
            continue;
        }
        const Device& device = registry.get<Device>(entity);
        if (const std::optional<SignalKind> level = levelOf(device)) {
            const auto targets = device.activates;
            if constexpr (requires { targets.begin(); }) {
                for (const auto& target : targets) {
                    drive.drive(targetId(target), *level);
                }
            } else {
                drive.drive(targetId(targets), *level);
            }
        }
    }
}

// What a saved device drives stands after a reload as it stood when saved:
// the toggles' levels, and the on that a fired trigger, an exploded wall or
// a broken tile sent once. Without it a bridge switched out would come back
// in, since its relay starts from its own initial level, and the next save
// would lose it.
void driveFromRestored(Registry& registry, const SaveData& worldSave, double now) {
    LevelDrive drive(registry, now);
    const auto firedOn = [](bool fired) { return fired ? std::optional(SignalKind::on) : std::nullopt; };
    driveFromKind<ToggleDevice>(registry, worldSave.toggles, drive, [](const ToggleDevice& toggle) {
        return std::optional(toggle.state == ToggleState::on ? SignalKind::on : SignalKind::off);
    });
    driveFromKind<ExplosiveWallDevice>(
        registry, worldSave.explosiveWalls, drive,
        [&](const ExplosiveWallDevice& wall) { return firedOn(wall.isKeptInSave()); });
    driveFromKind<DestructibleTile>(
        registry, worldSave.destructibleTiles, drive,
        [&](const DestructibleTile& tile) { return firedOn(tile.isKeptInSave()); });
    driveFromKind<EnterAreaActivator>(
        registry, worldSave.enterAreaActivators, drive,
        [&](const EnterAreaActivator& trigger) { return firedOn(trigger.isKeptInSave()); });
}

} // namespace

void restoreDeviceStates(Registry& registry, const SaveData& worldSave, double now) {
    restoreKind<DoorDevice>(registry, worldSave.doors, now, Door::restore);
    restoreKind<ToggleDevice>(registry, worldSave.toggles, now, Toggle::restore);
    restoreKind<Chest>(registry, worldSave.chests, now, restoreThenInit<Chest, ChestState>);
    restoreKind<FogOfWar>(registry, worldSave.fogsOfWar, now, restoreThenInit<FogOfWar, FogOfWarState>);
    restoreKind<ExplosiveWallDevice>(registry, worldSave.explosiveWalls, now,
                                     restoreThenInit<ExplosiveWallDevice, ExplosiveWallState>);
    // The saved value does not count: the block takes the position its level gives.
    restoreKind<ExtendingBlockZ>(registry, worldSave.extendingBlocks, now,
                                 restoreThenInit<ExtendingBlockZ, ExtendingBlockZState>);
    restoreKind<DestructibleTile>(registry, worldSave.destructibleTiles, now,
                                  restoreThenInit<DestructibleTile, DestructibleTileState>);
    restoreKind<EnterAreaActivator>(registry, worldSave.enterAreaActivators, now,
                                    restoreThenInit<EnterAreaActivator, EnterAreaActivatorState>);
    driveFromRestored(registry, worldSave, now);
}

} // namespace zvz
