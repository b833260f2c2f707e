// What a save or a scene change records of each device of the current
// scene: the state it will stand in once its network runs quiet with nothing
// new pressed, struck or fired. Every signal already on its way has landed
// (a relay's hop, a delay device's queued signals, the end of a blast that
// has begun) and every running pulse has run to its end, so nothing on its
// way when the game saved or left the scene is lost with it.
//
// A network that does not run quiet within its bound (a ring of relays
// echoing, a button and a delay device feeding each other, a window of
// hours) is recorded as it stands, with what keeps it running: the edges
// waiting, the timers, the queues, so that it runs on after a reload as it
// ran in play. The other networks of the scene are recorded quiet all the
// same.
//
// One thing on its way is not landed here: a chest that a signal would open
// throws out its loot when it opens, and the loot is no state a save keeps.
// The chest is recorded closed with that signal waiting for it, and opens,
// loot and all, as the scene is entered again.
#pragma once

#include "actor/device-signal.hpp"
#include "devices/device-states.hpp"
#include "entity-world/entity-id.hpp"
#include "entity-world/entity.hpp"
#include "save/device-step-clock.hpp"
#include "save/running-device.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace zvz {

class Registry;
struct DoorDevice;
struct ToggleDevice;
struct ExtendingBlockZ;
struct FogOfWar;
struct ExplosiveWallDevice;
struct Chest;
struct DestructibleTile;
struct EnterAreaActivator;
struct SignalDevice;
struct DelayDevice;
struct CameraSettings;

class QuietStates {
  public:
    QuietStates(Registry& registry, DeviceStepClock clock);

    // Each device's recorded state; `device` is its live record.
    DoorState of(Entity entity, const DoorDevice& device) const;
    ToggleState of(Entity entity, const ToggleDevice& device) const;
    ExtendingBlockZState of(Entity entity, const ExtendingBlockZ& device) const;
    FogOfWarState of(Entity entity, const FogOfWar& device) const;
    ExplosiveWallState of(Entity entity, const ExplosiveWallDevice& device) const;
    ChestState of(Entity entity, const Chest& device) const;
    DestructibleTileState of(Entity entity, const DestructibleTile& device) const;
    EnterAreaActivatorState of(Entity entity, const EnterAreaActivator& device) const;
    SignalDeviceState of(Entity entity, const SignalDevice& device) const;
    DelayDeviceState of(Entity entity, const DelayDevice& device) const;
    CameraAreaState of(Entity entity, const CameraSettings& device) const;
    // The level of its signal input.
    SignalKind levelOf(Entity entity, const DeviceComponent& device) const;
    // What keeps it going, for a device of a network recorded running.
    std::optional<RunningDevice> runningOf(Entity entity) const;

    // Whether the device's network ran quiet.
    bool ranQuiet(Entity entity) const;
    // See `FirstCarriers::isFirst` in entity-id.hpp.
    const std::vector<bool>& firstOfTheirIds() const { return firstCarriers_.isFirst; }

  private:
    struct Outcome {
        bool quiet = true;
        // A device in a state the model knows; any other keeps its live state.
        bool modelled = false;
        bool levelDecides = false;
        bool on = false;
        bool destroyed = false;
        SignalKind level = SignalKind::off;
        std::optional<RunningDevice> running;
    };
    std::optional<Outcome>& place(Entity entity);
    const Outcome* outcomeOf(Entity entity) const;
    const Outcome* quietOutcome(Entity entity) const;

    // By entity index; a device with no outcome has none of its own.
    std::vector<std::optional<Outcome>> outcomes_;
    // Found once per collection: the model's wires and the entries both
    // read it.
    FirstCarriers firstCarriers_;
};

} // namespace zvz
