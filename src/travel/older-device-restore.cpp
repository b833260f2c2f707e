#include "travel/older-device-restore.hpp"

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
#include "travel/scene-devices.hpp"

#include <deque>
#include <optional>
#include <type_traits>
#include <vector>

namespace zvz {
namespace {

template <class State>
const State* savedState(Registry& registry, Entity device, const OrderedMap<Uuid, State>& states) {
    return states.find(registry.get<EntityId>(device).uuid);
}

// Who, by the save, drove what. A toggle at its initial state keeps no entry
// and cannot be told from one never switched: it speaks no level. Timed
// toggles and buttons speak none either: a pulse ends in off, and one that
// never ran said nothing.
struct SavedDrivers {
    std::vector<Entity> speakingOn;
    std::vector<Entity> speakingOff;
    // What holds its targets' level on for good: a toggle while it is on,
    // saved so or from the start, and whatever has fired.
    std::vector<Entity> lastingOn;
    // Timed toggles, buttons and delay devices: what they held at the save
    // runs to its end.
    std::vector<Entity> windows;
    // Their first announcement was an on.
    std::vector<Entity> litRelays;

    SavedDrivers(Registry& registry, const SaveData& save) {
        for (const Entity toggle : scenesDevicesOf<ToggleDevice>(registry)) {
            const ToggleState* saved = savedState(registry, toggle, save.toggles);
            if (saved != nullptr) {
                (*saved == ToggleState::on ? speakingOn : speakingOff).push_back(toggle);
            }
            if ((saved != nullptr ? *saved : registry.get<ToggleDevice>(toggle).initial()) ==
                ToggleState::on) {
                lastingOn.push_back(toggle);
            }
        }
        const auto fired = [&]<class Device>(std::type_identity<Device>, const auto& states, auto keptState) {
            for (const Entity device : scenesDevicesOf<Device>(registry)) {
                if (const auto* state = savedState(registry, device, states); state && *state == keptState) {
                    speakingOn.push_back(device);
                    lastingOn.push_back(device);
                }
            }
        };
        fired(std::type_identity<ExplosiveWallDevice>{}, save.explosiveWalls, ExplosiveWallState::destroyed);
        fired(std::type_identity<DestructibleTile>{}, save.destructibleTiles,
              DestructibleTileState::destroyed);
        fired(std::type_identity<EnterAreaActivator>{}, save.enterAreaActivators,
              EnterAreaActivatorState::activated);
        for (const Entity relay : scenesDevicesOf<SignalDevice>(registry)) {
            if (registry.get<SignalDevice>(relay).initiallyOn) {
                litRelays.push_back(relay);
            }
        }
        for (const auto& kind : {scenesDevicesOf<TimedToggleDevice>(registry),
                                 scenesDevicesOf<Button>(registry), scenesDevicesOf<DelayDevice>(registry)}) {
            windows.insert(windows.end(), kind.begin(), kind.end());
        }
    }
};

// The level each relay and delay device carried when saved, every pulse and
// queued signal run to its end.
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
        for (const Entity relay : scenesDevicesOf<SignalDevice>(registry)) {
            if (!isSpokenTo(relay)) {
                announcing.push_back(relay);
            }
        }
        announcedTo_ = wiring.reach(announcing, spokenTo);
        std::vector<Entity> litFirst;
        for (const Entity relay : drivers.litRelays) {
            if (!isSpokenTo(relay) && !holds(announcedTo_, relay)) {
                litFirst.push_back(relay);
            }
        }
        announcedOn_ = wiring.reach(litFirst, spokenTo);
    }

    bool isOn(Entity device) const {
        if (holds(on_, device)) {
            return true;
        }
        if (holds(off_, device)) {
            return false;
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

// A door or block in the state an on level brings, that a pulse or a delay
// reaches and no lasting driver holds on, was saved in a pulse's window or
// before a queued off came out: it comes back as the end (an off) leaves it.
class PulseEnds {
  public:
    PulseEnds(Registry& registry, const DeviceWiring& wiring, const SavedDrivers& drivers,
              const CarriedLevels& levels)
        : windowed_(wiring.reach(drivers.windows)) {
        std::vector<Entity> holding = drivers.lastingOn;
        for (const Entity relay : scenesDevicesOf<SignalDevice>(registry)) {
            if (levels.isOn(relay)) {
                holding.push_back(relay);
            }
        }
        // A hold goes on through relays and delay devices only while they carry on.
        held_ = wiring.reach(holding,
                             [&](Entity device) { return wiring.passesOn(device) && !levels.isOn(device); });
    }

    // A save recorded quiet holds no pulse's window.
    static PulseEnds none() { return PulseEnds(); }

    bool endsIn(Entity device) const { return holds(windowed_, device) && !holds(held_, device); }

  private:
    PulseEnds() = default;

    std::vector<bool> windowed_;
    std::vector<bool> held_;
};

// Every device of the kind that has an entry gets `restore` with the saved
// state; the count of those restored.
template <class Device, class State, class Restore>
size_t restoreKind(Registry& registry, const OrderedMap<Uuid, State>& states, double now, Restore restore) {
    size_t restored = 0;
    for (const Entity entity : scenesDevicesOf<Device>(registry)) {
        if (const State* saved = savedState(registry, entity, states)) {
            restore(StateMachineContext{&registry, now, entity}, *saved);
            ++restored;
        }
    }
    return restored;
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
    restored += restoreKind<Chest>(registry, save.chests, now, standThenInit<Chest, ChestState>);
    restored += restoreKind<FogOfWar>(registry, save.fogsOfWar, now, standThenInit<FogOfWar, FogOfWarState>);
    restored += restoreKind<ExplosiveWallDevice>(registry, save.explosiveWalls, now,
                                                 standThenInit<ExplosiveWallDevice, ExplosiveWallState>);
    restored += restoreKind<ExtendingBlockZ>(
        registry, save.extendingBlocks, now,
        [&](const StateMachineContext& context, ExtendingBlockZState saved) {
            ExtendingBlockZ::restore(context, saved, pulseEnds.endsIn(context.entity));
        });
    restored += restoreKind<DestructibleTile>(registry, save.destructibleTiles, now,
                                              standThenInit<DestructibleTile, DestructibleTileState>);
    restored += restoreKind<EnterAreaActivator>(registry, save.enterAreaActivators, now,
                                                standThenInit<EnterAreaActivator, EnterAreaActivatorState>);
    return restored;
}

// Whether the on edges that reached a camera area, by the saved states,
// were odd in number: one from every saved driver that speaks on and every
// lit relay's first announcement, wherever their wires pass it.
class CameraFlips {
  public:
    CameraFlips(const DeviceWiring& wiring, const SavedDrivers& drivers)
        : wiring_(wiring), sentAnOn_(wiring.slots()) {
        for (const auto& senders : {drivers.speakingOn, drivers.litRelays}) {
            for (const Entity sender : senders) {
                sentAnOn_[sender.index()] = true;
            }
        }
    }

    bool flipped(Entity area) const {
        size_t ons = 0;
        for (const Entity driver : wiring_.driversReaching(area)) {
            ons += holds(sentAnOn_, driver) ? 1 : 0;
        }
        return ons % 2 == 1;
    }

  private:
    const DeviceWiring& wiring_;
    std::vector<bool> sentAnOn_;
};

// Doors and blocks without an entry stand where the restore left them; what
// keeps nothing takes its level quietly.
template <class Levels>
void settleUnsavedDevices(Registry& registry, const Levels& levels, const CameraFlips& flips, double now) {
    for (const Entity relay : scenesDevicesOf<SignalDevice>(registry)) {
        SignalDevice::settle({&registry, now, relay}, levels.isOn(relay));
    }
    for (const Entity delay : scenesDevicesOf<DelayDevice>(registry)) {
        DelayDevice::settle({&registry, now, delay}, levels.isOn(delay));
    }
    for (const Entity area : scenesDevicesOf<CameraSettings>(registry)) {
        CameraSettings::settle({&registry, now, area}, levels.isOn(area), flips.flipped(area));
    }
}

// A level for each device, by handle index, where one is known: told by a
// door, or spoken by a saved driver.
using KnownLevels = std::vector<std::optional<bool>>;

std::optional<bool> levelOf(const KnownLevels& levels, Entity device) {
    return device.index() < levels.size() ? levels[device.index()] : std::nullopt;
}

// In a save recorded quiet, a relay or delay device that alone drives a door
// or a block sent it its level last, and no later signal changed it: the
// door's state, restored or at its start, tells the level the relay carries.
// So does a relay or delay device it alone drives whose level is told. Any
// other keeps the level its drivers' saved states give it.
class QuietLevels {
  public:
    QuietLevels(Registry& registry, const DeviceWiring& wiring, const CarriedLevels& carried)
        : carried_(carried), told_(wiring.slots()) {
        // Backwards from the doors and blocks, each relay or delay device
        // once, without a stack however long the chain.
        std::deque<Entity> waiting;
        const auto tellDriverOf = [&](Entity device, bool on) {
            const std::span<const Entity> drivers = wiring.driversOf(device);
            if (drivers.size() != 1 || !wiring.passesOn(drivers.front()) ||
                told_[drivers.front().index()].has_value()) {
                return;
            }
            told_[drivers.front().index()] = on;
            waiting.push_back(drivers.front());
        };
        for (const Entity door : scenesDevicesOf<DoorDevice>(registry)) {
            tellDriverOf(door, registry.get<DoorDevice>(door).state == DoorState::open);
        }
        for (const Entity entity : scenesDevicesOf<ExtendingBlockZ>(registry)) {
            const ExtendingBlockZ& block = registry.get<ExtendingBlockZ>(entity);
            tellDriverOf(entity, block.state == block.stateAtLevel(true));
        }
        while (!waiting.empty()) {
            const Entity told = waiting.front();
            waiting.pop_front();
            tellDriverOf(told, *told_[told.index()]);
        }
    }

    bool isOn(Entity device) const {
        const std::optional<bool> told = levelOf(told_, device);
        return told ? *told : carried_.isOn(device);
    }

  private:
    const CarriedLevels& carried_;
    KnownLevels told_;
};

// A save recorded as things stood (version 1) keeps no entry for a door,
// block or fog at its starting state, also where a signal to it was still on
// its way. Where every driver that reaches one, through relays and delay
// devices, has an entry and all of them speak one level, that level had
// reached it or was about to: it stands there.
class AgreedLevels {
  public:
    AgreedLevels(const DeviceWiring& wiring, const SavedDrivers& drivers)
        : wiring_(wiring), spoken_(wiring.slots()) {
        for (const Entity driver : drivers.speakingOn) {
            spoken_[driver.index()] = true;
        }
        for (const Entity driver : drivers.speakingOff) {
            spoken_[driver.index()] = false;
        }
    }

    // The level every driver of `device` speaks, if they agree.
    std::optional<bool> of(Entity device) const {
        std::optional<bool> agreed;
        for (const Entity driver : wiring_.driversReaching(device)) {
            if (wiring_.passesOn(driver) && wiring_.isDriven(driver)) {
                continue;
            }
            const std::optional<bool> spoken = levelOf(spoken_, driver);
            if (!spoken || (agreed && agreed != spoken)) {
                return std::nullopt;
            }
            agreed = spoken;
        }
        return agreed;
    }

  private:
    const DeviceWiring& wiring_;
    KnownLevels spoken_;
};

size_t standUnsavedAtAgreedLevels(Registry& registry, const SaveData& save, const AgreedLevels& agreed,
                                  double now) {
    size_t stood = 0;
    const auto unsaved = [&]<class Device>(std::type_identity<Device>, const auto& states, auto stand) {
        for (const Entity entity : scenesDevicesOf<Device>(registry)) {
            if (savedState(registry, entity, states) == nullptr) {
                if (const std::optional<bool> on = agreed.of(entity)) {
                    stand(StateMachineContext{&registry, now, entity}, *on);
                    ++stood;
                }
            }
        }
    };
    unsaved(std::type_identity<DoorDevice>{}, save.doors, [](const StateMachineContext& context, bool on) {
        Door::restore(context, on ? DoorState::open : DoorState::closed);
    });
    unsaved(std::type_identity<ExtendingBlockZ>{}, save.extendingBlocks,
            [](const StateMachineContext& context, bool on) { ExtendingBlockZ::standAtLevel(context, on); });
    unsaved(std::type_identity<FogOfWar>{}, save.fogsOfWar, [](const StateMachineContext& context, bool on) {
        if (on) {
            standThenInit<FogOfWar>(context, FogOfWarState::destroyed);
        }
    });
    return stood;
}

} // namespace

void restoreOlderDeviceStates(Registry& registry, const SaveData& save, uint64_t version, double now) {
    const DeviceWiring wiring(registry);
    const SavedDrivers drivers(registry, save);
    const CarriedLevels levels(registry, wiring, drivers);
    if (version >= quietVersion) {
        if (restoreSavedDevices(registry, save, PulseEnds::none(), now) == 0) {
            return;
        }
        settleUnsavedDevices(registry, QuietLevels(registry, wiring, levels), CameraFlips(wiring, drivers),
                             now);
        return;
    }
    if (restoreSavedDevices(registry, save, PulseEnds(registry, wiring, drivers, levels), now) +
            standUnsavedAtAgreedLevels(registry, save, AgreedLevels(wiring, drivers), now) ==
        0) {
        return;
    }
    settleUnsavedDevices(registry, levels, CameraFlips(wiring, drivers), now);
}

} // namespace zvz
