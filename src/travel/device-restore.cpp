#include "travel/device-restore.hpp"

#include "devices/button.hpp"
#include "devices/chest.hpp"
#include "devices/delay-device.hpp"
#include "devices/destructible-tile.hpp"
#include "devices/door.hpp"
#include "devices/enter-area-activator.hpp"
#include "devices/explosive-wall.hpp"
#include "devices/extending-block-z.hpp"
#include "devices/fog-of-war.hpp"
#include "devices/signal-device.hpp"
#include "devices/timed-toggle.hpp"
#include "devices/toggle.hpp"
#include "entity-world/entity-id.hpp"
#include "scene/camera-settings.hpp"
#include "travel/device-wiring.hpp"

#include <optional>
#include <type_traits>
#include <vector>

namespace zvz {
namespace {

template <class Device> std::vector<Entity> devicesOf(Registry& registry) {
    const std::span<const Entity> dense = registry.storageFor<Device>().set().dense();
    return {dense.begin(), dense.end()};
}

template <class State>
const State* savedState(Registry& registry, Entity device, const OrderedMap<Uuid, State>& states) {
    return states.find(registry.get<EntityId>(device).uuid);
}

// Who, by the save, last drove what. Toggles at their initial state keep no
// entry and so cannot be told from toggles never switched: they speak no
// level. Timed toggles and buttons speak none either: a pulse ends in off,
// and one that never ran said nothing.
struct SavedDrivers {
    std::vector<Entity> speakingOn;
    std::vector<Entity> speakingOff;
    std::vector<Entity> pulses;    // timed toggles and buttons
    std::vector<Entity> holdingOn; // whatever can hold a target's level on for good

    SavedDrivers(Registry& registry, const SaveData& save) {
        for (const Entity toggle : devicesOf<ToggleDevice>(registry)) {
            holdingOn.push_back(toggle);
            if (const ToggleState* state = savedState(registry, toggle, save.toggles)) {
                (*state == ToggleState::on ? speakingOn : speakingOff).push_back(toggle);
            }
        }
        const auto fired = [&]<class Device>(std::type_identity<Device>, const auto& states, auto keptState) {
            for (const Entity device : devicesOf<Device>(registry)) {
                if (const auto* state = savedState(registry, device, states); state && *state == keptState) {
                    speakingOn.push_back(device);
                    holdingOn.push_back(device);
                }
            }
        };
        fired(std::type_identity<ExplosiveWallDevice>{}, save.explosiveWalls, ExplosiveWallState::destroyed);
        fired(std::type_identity<DestructibleTile>{}, save.destructibleTiles,
              DestructibleTileState::destroyed);
        fired(std::type_identity<EnterAreaActivator>{}, save.enterAreaActivators,
              EnterAreaActivatorState::activated);
        for (const Entity relay : devicesOf<SignalDevice>(registry)) {
            if (registry.get<SignalDevice>(relay).initiallyOn) {
                holdingOn.push_back(relay);
            }
        }
        for (const Entity device : devicesOf<TimedToggleDevice>(registry)) {
            pulses.push_back(device);
        }
        for (const Entity device : devicesOf<Button>(registry)) {
            pulses.push_back(device);
        }
    }
};

// A door or block whose entry gives it the state an on level brings, when
// only pulses reach it, was saved in a pulse's window: it comes back as the
// pulse's end (an off) leaves it.
class PulseEnds {
  public:
    PulseEnds(const DeviceWiring& wiring, const SavedDrivers& drivers)
        : pulsed_(wiring.reach(drivers.pulses)), held_(wiring.reach(drivers.holdingOn)) {}

    bool endsIn(Entity device) const { return holds(pulsed_, device) && !holds(held_, device); }

  private:
    std::vector<bool> pulsed_;
    std::vector<bool> held_;
};

// Every entity of the kind's storage that has an entry gets `restore` with
// the saved state; the count of those restored. The entities are listed
// first: a restore is a state transition, which may add or remove components
// of other kinds.
template <class Device, class State, class Restore>
size_t restoreKind(Registry& registry, const OrderedMap<Uuid, State>& states, double now, Restore restore) {
    size_t restored = 0;
    for (const Entity entity : devicesOf<Device>(registry)) {
        if (const State* saved = savedState(registry, entity, states)) {
            restore(StateMachineContext{&registry, now, entity}, *saved);
            ++restored;
        }
    }
    return restored;
}

// The saved state, then the kind's first update, which takes the device
// straight to what that state shows without signalling anyone.
template <class Device, class State> void restoreThenInit(const StateMachineContext& context, State saved) {
    context.get<Device>().state = saved;
    Device::init(context);
}

size_t restoreSavedDevices(Registry& registry, const SaveData& save, const PulseEnds& pulseEnds, double now) {
    size_t restored = 0;
    restored += restoreKind<DoorDevice>(
        registry, save.doors, now, [&](const StateMachineContext& context, DoorState saved) {
            Door::restore(context, saved == DoorState::open && pulseEnds.endsIn(context.entity)
                                       ? DoorState::closed
                                       : saved);
        });
    restored += restoreKind<ToggleDevice>(registry, save.toggles, now, Toggle::restore);
    restored += restoreKind<Chest>(registry, save.chests, now, restoreThenInit<Chest, ChestState>);
    restored +=
        restoreKind<FogOfWar>(registry, save.fogsOfWar, now, restoreThenInit<FogOfWar, FogOfWarState>);
    restored += restoreKind<ExplosiveWallDevice>(registry, save.explosiveWalls, now,
                                                 restoreThenInit<ExplosiveWallDevice, ExplosiveWallState>);
    restored += restoreKind<ExtendingBlockZ>(
        registry, save.extendingBlocks, now,
        [&](const StateMachineContext& context, ExtendingBlockZState saved) {
            ExtendingBlockZ::restore(context, saved, pulseEnds.endsIn(context.entity));
        });
    restored += restoreKind<DestructibleTile>(registry, save.destructibleTiles, now,
                                              restoreThenInit<DestructibleTile, DestructibleTileState>);
    restored += restoreKind<EnterAreaActivator>(registry, save.enterAreaActivators, now,
                                                restoreThenInit<EnterAreaActivator, EnterAreaActivatorState>);
    return restored;
}

// The level each device that keeps nothing carried when saved.
class CarriedLevels {
  public:
    CarriedLevels(Registry& registry, const DeviceWiring& wiring, const SavedDrivers& drivers)
        : registry_(registry), on_(wiring.reach(drivers.speakingOn)),
          off_(wiring.reach(drivers.speakingOff)) {
        // What the first announcements left where no saved driver speaks:
        // a relay that no other relay's announcement reaches keeps its
        // initial level, and passes it on to those it reaches.
        const auto spokenTo = [this](Entity device) { return isSpokenTo(device); };
        std::vector<Entity> announcing;
        for (const Entity relay : devicesOf<SignalDevice>(registry)) {
            if (!isSpokenTo(relay)) {
                announcing.push_back(relay);
            }
        }
        announcedTo_ = wiring.reach(announcing, spokenTo);
        std::vector<Entity> litFirst;
        for (const Entity relay : announcing) {
            if (registry.get<SignalDevice>(relay).initiallyOn && !holds(announcedTo_, relay)) {
                litFirst.push_back(relay);
            }
        }
        announcedOn_ = wiring.reach(litFirst, spokenTo);
    }

    // The level the saved drivers give, where one reaches the device.
    std::optional<bool> spokenLevel(Entity device) const {
        if (holds(on_, device)) {
            return true;
        }
        if (holds(off_, device)) {
            return false;
        }
        return std::nullopt;
    }

    bool isOn(Entity device) const {
        if (const std::optional<bool> spoken = spokenLevel(device)) {
            return *spoken;
        }
        if (registry_.has<SignalDevice>(device) && !holds(announcedTo_, device)) {
            return registry_.get<SignalDevice>(device).initiallyOn;
        }
        return holds(announcedOn_, device);
    }

  private:
    bool isSpokenTo(Entity device) const { return holds(on_, device) || holds(off_, device); }

    Registry& registry_;
    std::vector<bool> on_;
    std::vector<bool> off_;
    std::vector<bool> announcedTo_;
    std::vector<bool> announcedOn_;
};

// A door or block without an entry that a saved driver reaches stands at the
// level it gives (a toggle's on opens its door); one that none reaches takes
// its first update as in any entry, and stands as its properties give.
template <class Device, class State, class Stand>
void standUnsavedAtSpokenLevel(Registry& registry, const OrderedMap<Uuid, State>& states,
                               const CarriedLevels& levels, double now, Stand stand) {
    for (const Entity device : devicesOf<Device>(registry)) {
        if (savedState(registry, device, states) == nullptr) {
            if (const std::optional<bool> on = levels.spokenLevel(device)) {
                stand(StateMachineContext{&registry, now, device}, *on);
            }
        }
    }
}

void settleUnsavedDevices(Registry& registry, const SaveData& save, const CarriedLevels& levels, double now) {
    standUnsavedAtSpokenLevel<DoorDevice>(
        registry, save.doors, levels, now, [](const StateMachineContext& context, bool on) {
            Door::restore(context, on ? DoorState::open : DoorState::closed);
        });
    standUnsavedAtSpokenLevel<ExtendingBlockZ>(
        registry, save.extendingBlocks, levels, now,
        [](const StateMachineContext& context, bool on) { ExtendingBlockZ::standAtLevel(context, on); });
    for (const Entity relay : devicesOf<SignalDevice>(registry)) {
        SignalDevice::settle({&registry, now, relay}, levels.isOn(relay));
    }
    for (const Entity delay : devicesOf<DelayDevice>(registry)) {
        DelayDevice::settle({&registry, now, delay}, levels.isOn(delay));
    }
    for (const Entity area : devicesOf<CameraSettings>(registry)) {
        if (registry.has<DeviceComponent>(area)) {
            CameraSettings::settle({&registry, now, area}, levels.isOn(area));
        }
    }
}

} // namespace

void restoreDeviceStates(Registry& registry, const SaveData& worldSave, double now) {
    const DeviceWiring wiring(registry);
    const SavedDrivers drivers(registry, worldSave);
    if (restoreSavedDevices(registry, worldSave, PulseEnds(wiring, drivers), now) == 0) {
        return;
    }
    settleUnsavedDevices(registry, worldSave, CarriedLevels(registry, wiring, drivers), now);
}

} // namespace zvz
