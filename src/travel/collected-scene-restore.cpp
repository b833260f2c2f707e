/*
 * Puts a collected scene's devices back from the save in three passes over one shared Restore:
 * states first, then the pulses of timed toggles and buttons, then every device's level and any
 * waiting edge, written over what the states left. Before any pass runs, the constructor works out
 * which entity speaks for each id and which devices sit in a network that a running record keeps
 * going, and every pass reads both. Timers, edges and delay-device queues from running records
 * become clock times through a step counter started from the given clock, so they come due as they
 * would have in play.
 */
#include "travel/collected-scene-restore.hpp"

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
#include "entity-world/frame-counter.hpp"
#include "scene/camera-settings.hpp"
#include "travel/device-wiring.hpp"
#include "travel/scene-devices.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

namespace zvz {
namespace {

// Looks the entity's EntityId uuid up in the saved map and returns a copy of the entry, or
// `otherwise` where the id has none.
template <class State>
State savedOr(Registry& registry, Entity entity, const OrderedMap<Uuid, State>& states, State otherwise) {
    const State* saved = states.find(registry.get<EntityId>(entity).uuid);
    return saved != nullptr ? *saved : otherwise;
}

// Each device restored by `restore(context, device)`, in its storage's order.
template <class Device, class Restore> void restoreEach(Registry& registry, double now, Restore restore) {
    for (const Entity entity : scenesDevicesOf<Device>(registry)) {
        restore(StateMachineContext{&registry, now, entity}, registry.get<Device>(entity));
    }
}

// Holds what the three passes share. Members are initialized in declaration order, and
// runningNetworks() goes through running() and timerEnd(), which read first_ and counter_, so
// those two must stay declared before inRunningNetworks_.
class Restore {
  public:
    Restore(Registry& registry, const SaveData& save, double now, DeviceStepClock clock)
        : registry_(registry), save_(save), now_(now), counter_(clock), first_(firstOfTheirIds(registry)),
          inRunningNetworks_(runningNetworks()) {}

    void states();
    void pulses();
    void levelsAndEdges();

  private:
    // Where two devices share an id, the entries are the first carrier's;
    // the others stand at their starting states.
    bool speaksForItsId(Entity entity) const {
        // An entity whose index lies past the end of first_ counts as not first, so it gets only
        // defaults and no running record.
        return entity.index() < first_.size() && first_[entity.index()];
    }
    template <class State>
    State saved(Entity entity, const OrderedMap<Uuid, State>& states, State otherwise) const {
        return speaksForItsId(entity) ? savedOr(registry_, entity, states, otherwise) : otherwise;
    }
    // Only the first carrier of an id gets its running record; any other gets nullptr and is
    // treated as if its network were quiet.
    const RunningDevice* running(Entity entity) const {
        return speaksForItsId(entity) ? save_.running.find(registry_.get<EntityId>(entity).uuid) : nullptr;
    }
    // A chest whose network was collected quiet holds a record only for a
    // signal that landed on it: it opens on entry where that signal opens
    // it, and the edge is spent. In a network recorded running its edge is
    // one like any other, read in the chest's own step.
    std::optional<SignalKind> landedOnEntry(Entity entity) const {
        const RunningDevice* record = running(entity);
        // With no chest record at all, runningNetworks() returned an empty vector, and holds() is
        // then false for every chest.
        if (record == nullptr || !record->edge || !registry_.has<Chest>(entity) ||
            holds(inRunningNetworks_, entity)) {
            return std::nullopt;
        }
        return record->edge->kind;
    }
    // The record keeps the timer as a step index, and the counter turns it into a game-clock time
    // counted from the devices' next step. No record, or a record with no timer step, means no
    // timer is running.
    std::optional<double> timerEnd(Entity entity) const {
        const RunningDevice* record = running(entity);
        if (record == nullptr || !record->timerStep) {
            return std::nullopt;
        }
        return counter_.timeOfStep(*record->timerStep);
    }

    std::vector<bool> runningNetworks() const;

    Registry& registry_;
    const SaveData& save_;
    double now_;
    DeviceStepCounter counter_;
    std::vector<bool> first_;
    std::vector<bool> inRunningNetworks_;
};

// The devices wired, either way, to one that a running record keeps going:
// the networks a save recorded as they stood. A quiet network's only records
// are its chests', so a device other than a chest with a record marks its
// network running. A wall blown and done signals no more, so its wires join
// nothing, as when the networks were collected. Each device is visited once.
std::vector<bool> Restore::runningNetworks() const {
    // Only landedOnEntry reads the result, and only for a chest with a record, so with no such
    // chest the walk is skipped and an empty vector comes back.
    const bool anyChestRecord = std::ranges::any_of(scenesDevicesOf<Chest>(registry_),
                                                    [&](Entity chest) { return running(chest) != nullptr; });
    if (!anyChestRecord) {
        return {};
    }
    const DeviceWiring wiring(registry_);
    std::vector<bool> done(wiring.slots(), false);
    // A destroyed wall whose blast timer still runs is not done: it still joins its wires, as in a
    // network caught mid-blast.
    for (const Entity wall : scenesDevicesOf<ExplosiveWallDevice>(registry_)) {
        done[wall.index()] =
            saved(wall, save_.explosiveWalls, ExplosiveWallState::idle) == ExplosiveWallState::destroyed &&
            !timerEnd(wall);
    }
    std::vector<bool> reached(wiring.slots(), false);
    // Marks and queues a device once. A done wall is never marked, so the walk stops there and no
    // two networks are joined through it.
    const auto reach = [&](Entity device, std::vector<Entity>& walk) {
        if (!holds(reached, device) && !holds(done, device)) {
            reached[device.index()] = true;
            walk.push_back(device);
        }
    };
    // An explicit stack keeps the walk's depth off the call stack. It follows both targets and
    // drivers, since a wire in either direction puts two devices in one network.
    std::vector<Entity> walk;
    for (const Entity device : scenesDevicesOf<DeviceComponent>(registry_)) {
        // Chests are not starting points: a quiet network's chests hold records too, so a chest
        // record alone does not show that a network is running.
        if (running(device) == nullptr || registry_.has<Chest>(device)) {
            continue;
        }
        // A device already reached from an earlier start is skipped here, so the stack stays empty
        // and each network is walked only once.
        reach(device, walk);
        while (!walk.empty()) {
            const Entity next = walk.back();
            walk.pop_back();
            for (const std::span<const Entity> wires : {wiring.targetsOf(next), wiring.driversOf(next)}) {
                for (const Entity wired : wires) {
                    reach(wired, walk);
                }
            }
        }
    }
    return reached;
}

// Each kind stands at its saved state, or at its starting state where the id has no entry or the
// entity is not its first carrier. Levels left here are overwritten later by levelsAndEdges.
void Restore::states() {
    restoreEach<DoorDevice>(registry_, now_, [&](const StateMachineContext& context, const DoorDevice& door) {
        Door::restore(context, saved(context.entity, save_.doors, door.initial()));
    });
    restoreEach<ToggleDevice>(
        registry_, now_, [&](const StateMachineContext& context, const ToggleDevice& toggle) {
            Toggle::restore(context, saved(context.entity, save_.toggles, toggle.initial()));
        });
    restoreEach<Chest>(registry_, now_, [&](const StateMachineContext& context, const Chest&) {
        standThenInit<Chest>(context, saved(context.entity, save_.chests, ChestState::closed));
        // This runs only after the chest stands at its saved state, and only in the quiet-network
        // case that landedOnEntry picks out.
        if (const std::optional<SignalKind> landed = landedOnEntry(context.entity)) {
            Chest::openOnEntry(context, *landed);
        }
    });
    restoreEach<FogOfWar>(registry_, now_, [&](const StateMachineContext& context, const FogOfWar&) {
        standThenInit<FogOfWar>(context, saved(context.entity, save_.fogsOfWar, FogOfWarState::idle));
    });
    restoreEach<ExplosiveWallDevice>(
        registry_, now_, [&](const StateMachineContext& context, const ExplosiveWallDevice&) {
            // A wall with a running blast timer resumes the blast to the counted end instead of
            // standing at its saved state.
            if (const std::optional<double> blastEnd = timerEnd(context.entity)) {
                ExplosiveWallDevice::resumeBlast(context, *blastEnd);
                return;
            }
            standThenInit<ExplosiveWallDevice>(
                context, saved(context.entity, save_.explosiveWalls, ExplosiveWallState::idle));
        });
    restoreEach<ExtendingBlockZ>(
        registry_, now_, [&](const StateMachineContext& context, const ExtendingBlockZ& block) {
            // Comparing this state with stateAtLevel(true) gives the block's level. With no entry,
            // the block starts at the off-level state.
            const ExtendingBlockZState state =
                saved(context.entity, save_.extendingBlocks, block.stateAtLevel(false));
            // Three cases, checked in order: a running movement timer, then a recorded standing
            // without a timer, then a plain stand at the level.
            if (const std::optional<double> movementEnd = timerEnd(context.entity)) {
                ExtendingBlockZ::resumeMovement(context, state == block.stateAtLevel(true), *movementEnd);
                return;
            }
            if (const RunningDevice* record = running(context.entity);
                record != nullptr && record->standing) {
                ExtendingBlockZ::standApart(context, *record->standing, state == block.stateAtLevel(true));
                return;
            }
            ExtendingBlockZ::standAtLevel(context, state == block.stateAtLevel(true));
        });
    restoreEach<DestructibleTile>(
        registry_, now_, [&](const StateMachineContext& context, const DestructibleTile&) {
            standThenInit<DestructibleTile>(
                context, saved(context.entity, save_.destructibleTiles, DestructibleTileState::idle));
        });
    restoreEach<EnterAreaActivator>(
        registry_, now_, [&](const StateMachineContext& context, const EnterAreaActivator&) {
            standThenInit<EnterAreaActivator>(
                context, saved(context.entity, save_.enterAreaActivators, EnterAreaActivatorState::idle));
        });
    restoreEach<SignalDevice>(registry_, now_,
                              [&](const StateMachineContext& context, const SignalDevice& relay) {
                                  // settle takes whether the relay is lit. An absent entry falls
                                  // back to initiallyOn, so a relay that starts on with no entry
                                  // settles lit.
                                  const SignalDeviceState start =
                                      relay.initiallyOn ? SignalDeviceState::lit : SignalDeviceState::unlit;
                                  SignalDevice::settle(context, saved(context.entity, save_.relays, start) ==
                                                                    SignalDeviceState::lit);
                                  SignalDevice::firstStepSettled(context);
                              });
    restoreEach<DelayDevice>(registry_, now_, [&](const StateMachineContext& context, const DelayDevice&) {
        DelayDevice::settle(context, saved(context.entity, save_.delayDevices, DelayDeviceState::off) ==
                                         DelayDeviceState::on);
        if (const RunningDevice* record = running(context.entity)) {
            // Each queued signal is due at the clock time of its recorded step and keeps its saved
            // kind. The queue is filled before firstStepSettled is called.
            for (const RunningDevice::Queued& queued : record->queue) {
                context.get<DelayDevice>().queue.push_back(
                    {counter_.timeOfStep(queued.step), Signal{now_, 0, queued.kind}});
            }
        }
        DelayDevice::firstStepSettled(context);
    });
    restoreEach<CameraSettings>(
        registry_, now_, [&](const StateMachineContext& context, const CameraSettings& area) {
            const CameraAreaState start =
                area.enabledAtStart ? CameraAreaState::enabled : CameraAreaState::disabled;
            const bool enabled = saved(context.entity, save_.cameraAreas, start) == CameraAreaState::enabled;
            // The area flips only where its saved enabled state differs from the one it holds now.
            // For example, a save of enabled while active is false flips it once.
            CameraSettings::settle(context, false, enabled != area.active);
            CameraSettings::initialState(context);
        });
}

// Timed toggles and buttons keep nothing but what a running network held: a
// window or a press still on.
void Restore::pulses() {
    restoreEach<TimedToggleDevice>(registry_, now_,
                                   [&](const StateMachineContext& context, const TimedToggleDevice&) {
                                       // timerEnd is empty unless the first carrier of the id
                                       // holds a record with a timer step, so every other toggle
                                       // enters waiting.
                                       if (const std::optional<double> windowEnd = timerEnd(context.entity)) {
                                           TimedToggle::resumeWindow(context, *windowEnd);
                                       } else {
                                           TimedToggle::enterWaiting(context);
                                       }
                                   });
    restoreEach<Button>(registry_, now_, [&](const StateMachineContext& context, const Button&) {
        if (const std::optional<double> pressEnd = timerEnd(context.entity)) {
            Button::resumePressed(context, *pressEnd);
        } else {
            Button::enterReleased(context);
        }
    });
}

// Last, over what the states gave: every level as saved, where a door or a
// block keeps the one its state gives and every other device starts at off,
// with no edge, and the edges a running network was waiting for, counted
// from the next step.
void Restore::levelsAndEdges() {
    // Edge stamps count frames from the current frame counter. For example, frame 100 and a
    // recorded edge step of 2 stamp the edge at 102.
    const uint64_t frame = registry_.context<FrameCounter>().value;
    for (const Entity entity : scenesDevicesOf<DeviceComponent>(registry_)) {
        const Uuid& id = registry_.get<EntityId>(entity).uuid;
        DeviceComponent& device = registry_.get<DeviceComponent>(entity);
        const bool levelFromState =
            registry_.has<DoorDevice>(entity) || registry_.has<ExtendingBlockZ>(entity);
        // Only the first carrier of an id reads a saved level. A door without one keeps the kind
        // its restored state set, and a relay without one starts at off.
        const SignalKind* level = speaksForItsId(entity) ? save_.levels.find(id) : nullptr;
        writeLevelWithoutEdge(device, level != nullptr ? *level
                                      : levelFromState ? device.kind
                                                       : SignalKind::off);
        // A chest whose edge landedOnEntry already handed over in states() gets no edge here.
        if (const RunningDevice* record = running(entity);
            record != nullptr && record->edge && !landedOnEntry(entity)) {
            // The edge is written after writeLevelWithoutEdge, so the saved level stands beneath
            // it.
            device.time = now_;
            device.stamp = frame + record->edge->step;
            device.kind = record->edge->kind;
        }
    }
}

} // namespace

// levelsAndEdges reads the kind that each door and block state left, so it must run after
// states().
void restoreCollectedScene(Registry& registry, const SaveData& save, double now, DeviceStepClock clock) {
    Restore restore(registry, save, now, clock);
    restore.states();
    restore.pulses();
    restore.levelsAndEdges();
}

} // namespace zvz
