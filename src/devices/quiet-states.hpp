// What the current scene's devices will stand at once they run quiet with
// nothing new pressed, struck or fired: every signal already on its way has
// landed (a relay's hop, a delay device's queued signals, the end of a blast
// that has begun) and every running pulse has run to its end. A save and a
// scene change record these states, so that nothing on its way when the game
// saved or left the scene is lost with it.
//
// The devices are run forwards in a model of their signal behaviour, over
// copies of what they hold: step by step as the world step runs them, in the
// state machines' order, each signal an edge one step later and a later send
// overwriting an earlier one, timers and queues by the game clock. The live
// world is only read. What decides a saved state is modelled: toggles, timed
// toggles, buttons, delay devices, relays, an explosive wall's blast and the
// fog's reveal; doors and blocks stand where their last level sends them.
// Everything else only the player moves (a chest, a tile, a trigger, a
// wheel): it receives and does nothing. A network that does not run quiet
// within a bound (a ring of relays echoing) is recorded as it stands.
#pragma once

#include "devices/device-states.hpp"
#include "entity-world/entity.hpp"

#include <cstdint>
#include <unordered_map>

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

// When the devices' next step runs and how far apart the steps are.
struct DeviceStepClock {
    double next = 0.0;
    double stepLength = 0.01;
};

class QuietStates {
  public:
    QuietStates(Registry& registry, DeviceStepClock clock);

    // Each device's state once quiet; `device` is its live record.
    DoorState of(Entity entity, const DoorDevice& device) const;
    ToggleState of(Entity entity, const ToggleDevice& device) const;
    ExtendingBlockZState of(Entity entity, const ExtendingBlockZ& device) const;
    FogOfWarState of(Entity entity, const FogOfWar& device) const;
    ExplosiveWallState of(Entity entity, const ExplosiveWallDevice& device) const;
    ChestState of(Entity entity, const Chest& device) const;
    DestructibleTileState of(Entity entity, const DestructibleTile& device) const;
    EnterAreaActivatorState of(Entity entity, const EnterAreaActivator& device) const;

    // False when the devices did not run quiet within the bound: every
    // state is then the live one.
    bool ranQuiet() const { return ranQuiet_; }

  private:
    // What the run left of a device that it moved.
    struct Outcome {
        uint8_t level = 0; // the SignalKind its device holds at the end
        bool levelDecides = false;
        bool switchedOn = false; // a toggle
        bool destroyed = false;  // a fog or a wall
    };
    const Outcome* outcomeOf(Entity entity) const;

    std::unordered_map<uint32_t, Outcome> outcomes_;
    bool ranQuiet_ = true;
};

} // namespace zvz
