#include "save/quiet-states.hpp"

#include "devices/chest.hpp"
#include "devices/delay-device.hpp"
#include "devices/destructible-tile.hpp"
#include "devices/door.hpp"
#include "devices/enter-area-activator.hpp"
#include "devices/explosive-wall.hpp"
#include "devices/extending-block-z.hpp"
#include "devices/fog-of-war.hpp"
#include "devices/signal-device.hpp"
#include "devices/toggle.hpp"
#include "entity-world/entity-id.hpp"
#include "entity-world/frame-counter.hpp"
#include "entity-world/registry.hpp"
#include "save/device-run.hpp"
#include "scene/camera-settings.hpp"

#include <vector>

namespace zvz {
namespace {

SignalKind levelOfLamp(bool on) {
    return on ? SignalKind::on : SignalKind::off;
}

// What each device holds that keeps its network going, read before the run
// moves anything: the edge it will read, its timer, its queue. A relay's
// first announcement, still to be sent, is written as the edge its targets
// read in the step after, as play writes it.
std::vector<RunningDevice> runningAsTheyStand(const DeviceModel& model, DeviceStepClock clock) {
    const std::vector<ModelNode>& nodes = model.nodes;
    const uint64_t frame = model.firstFrame;
    std::vector<RunningDevice> running(nodes.size());
    const DeviceStepCounter counter(clock);
    for (size_t index = 0; index < nodes.size(); ++index) {
        const ModelNode& node = nodes[index];
        RunningDevice& record = running[index];
        if (isReadEdge(node, frame)) {
            record.edge = RunningDevice::Edge{node.device.kind, node.device.stamp - frame};
        }
        if (node.running || node.moving) {
            record.timerStep = counter.stepsUntil(node.until);
        }
        record.standing = node.standing;
        for (const DelayedSignal& queued : node.queue) {
            record.queue.push_back({counter.stepsUntil(queued.due), queued.signal.kind});
        }
    }
    for (size_t index = 0; index < nodes.size(); ++index) {
        if (!nodes[index].announces) {
            continue;
        }
        for (const size_t target : nodes[index].targets) {
            // An edge of the first step is overwritten unread when the
            // announcing relay runs first; where it runs after, the edge is
            // read first, and one edge is all a record keeps.
            std::optional<RunningDevice::Edge>& edge = running[target].edge;
            if (!edge || edge->step > 0 || index < target) {
                edge = RunningDevice::Edge{levelOfLamp(nodes[index].on), 1};
            }
        }
    }
    return running;
}

// The lamp and level a relay run's signals leave on each of its links: those
// of the last signal to pass it, or none. A signal read by link p at step s
// passes link q >= p at step s + q - p, so the last to pass a link is the
// one with the largest s - p among those that entered at or before it: one
// sweep down the run.
void noteLastPassing(const RelayRun& run, std::vector<std::optional<SignalKind>>& passed) {
    std::vector<std::vector<const RelayRun::Passing*>> enteringAt(run.links.size() + 1);
    for (const RelayRun::Passing& signal : run.passing) {
        if (signal.position <= run.links.size()) {
            enteringAt[signal.position].push_back(&signal);
        }
    }
    const RelayRun::Passing* last = nullptr;
    const auto latest = [](const RelayRun::Passing& signal) {
        return static_cast<int64_t>(signal.step) - static_cast<int64_t>(signal.position);
    };
    for (size_t position = 1; position <= run.links.size(); ++position) {
        for (const RelayRun::Passing* signal : enteringAt[position]) {
            if (last == nullptr || latest(*signal) > latest(*last)) {
                last = signal;
            }
        }
        if (last != nullptr) {
            passed[run.links[position - 1]] = last->kind;
        }
    }
}

} // namespace

QuietStates::QuietStates(Registry& registry, DeviceStepClock clock) : firstCarriers_(registry) {
    const uint64_t frame = registry.hasContext<FrameCounter>() ? registry.context<FrameCounter>().value : 0;
    DeviceModel model(registry, frame, firstCarriers_);
    std::vector<RunningDevice> asTheyStand = runningAsTheyStand(model, clock);
    DeviceRun run(model, clock);
    run.runQuiet();
    // Each link's last passing signal, one sweep a run.
    std::vector<std::optional<SignalKind>> passed(model.nodes.size());
    for (const RelayRun& line : model.runs) {
        noteLastPassing(line, passed);
    }
    for (size_t index = 0; index < model.nodes.size(); ++index) {
        const ModelNode& node = model.nodes[index];
        Outcome outcome;
        outcome.quiet = run.ranQuiet(node.network);
        if (!outcome.quiet) {
            if (asTheyStand[index] != RunningDevice{}) {
                outcome.running = std::move(asTheyStand[index]);
            }
            place(node.entity) = std::move(outcome);
            continue;
        }
        outcome.modelled = node.model != Model::inert;
        outcome.levelDecides = node.levelDecides || node.reached;
        outcome.on = node.on;
        outcome.destroyed = node.destroyed;
        outcome.level = node.device.kind;
        if (passed[index]) {
            outcome.on = *passed[index] != SignalKind::off;
            outcome.level = *passed[index];
        }
        if (node.openedBy) {
            outcome.running = RunningDevice{
                .edge = RunningDevice::Edge{*node.openedBy, 0}, .timerStep = {}, .queue = {}, .standing = {}};
        }
        place(node.entity) = std::move(outcome);
    }
}

std::optional<QuietStates::Outcome>& QuietStates::place(Entity entity) {
    if (entity.index() >= outcomes_.size()) {
        outcomes_.resize(entity.index() + 1);
    }
    return outcomes_[entity.index()];
}

const QuietStates::Outcome* QuietStates::outcomeOf(Entity entity) const {
    if (entity.index() >= outcomes_.size() || !outcomes_[entity.index()]) {
        return nullptr;
    }
    return &*outcomes_[entity.index()];
}

const QuietStates::Outcome* QuietStates::quietOutcome(Entity entity) const {
    const Outcome* outcome = outcomeOf(entity);
    return outcome == nullptr || !outcome->quiet || !outcome->modelled ? nullptr : outcome;
}

bool QuietStates::ranQuiet(Entity entity) const {
    const Outcome* outcome = outcomeOf(entity);
    return outcome == nullptr || outcome->quiet;
}

DoorState QuietStates::of(Entity entity, const DoorDevice& device) const {
    const Outcome* outcome = quietOutcome(entity);
    if (outcome == nullptr || !outcome->levelDecides) {
        return device.state;
    }
    switch (outcome->level) {
    case SignalKind::on:
        return DoorState::open;
    case SignalKind::off:
        return DoorState::closed;
    case SignalKind::press:
        break;
    }
    return device.state;
}

ExtendingBlockZState QuietStates::of(Entity entity, const ExtendingBlockZ& device) const {
    const Outcome* outcome = quietOutcome(entity);
    if (outcome == nullptr || !outcome->levelDecides) {
        return device.state;
    }
    return device.stateAtLevel(outcome->level != SignalKind::off);
}

ToggleState QuietStates::of(Entity entity, const ToggleDevice& device) const {
    const Outcome* outcome = quietOutcome(entity);
    if (outcome == nullptr) {
        return device.state;
    }
    return outcome->on ? ToggleState::on : ToggleState::off;
}

FogOfWarState QuietStates::of(Entity entity, const FogOfWar& device) const {
    const Outcome* outcome = quietOutcome(entity);
    return outcome != nullptr && outcome->destroyed ? FogOfWarState::destroyed : device.state;
}

ExplosiveWallState QuietStates::of(Entity entity, const ExplosiveWallDevice& device) const {
    const Outcome* outcome = quietOutcome(entity);
    return outcome != nullptr && outcome->destroyed ? ExplosiveWallState::destroyed : device.state;
}

// A chest a signal opens is left to open after the reload; see the header.
ChestState QuietStates::of(Entity, const Chest& device) const {
    return device.state;
}

// Only the player breaks or fires these.
DestructibleTileState QuietStates::of(Entity, const DestructibleTile& device) const {
    return device.state;
}

EnterAreaActivatorState QuietStates::of(Entity, const EnterAreaActivator& device) const {
    return device.state;
}

SignalDeviceState QuietStates::of(Entity entity, const SignalDevice& device) const {
    const Outcome* outcome = quietOutcome(entity);
    const bool lit = outcome != nullptr ? outcome->on : !device.isOff;
    return lit ? SignalDeviceState::lit : SignalDeviceState::unlit;
}

DelayDeviceState QuietStates::of(Entity entity, const DelayDevice& device) const {
    const Outcome* outcome = quietOutcome(entity);
    const bool on = outcome != nullptr ? outcome->on : device.isOn;
    return on ? DelayDeviceState::on : DelayDeviceState::off;
}

CameraAreaState QuietStates::of(Entity entity, const CameraSettings& device) const {
    const Outcome* outcome = quietOutcome(entity);
    const bool enabled = outcome != nullptr ? outcome->on : device.active;
    return enabled ? CameraAreaState::enabled : CameraAreaState::disabled;
}

// Whatever reaches a device writes its level, whether or not it acts on it.
SignalKind QuietStates::levelOf(Entity entity, const DeviceComponent& device) const {
    const Outcome* outcome = outcomeOf(entity);
    return outcome != nullptr && outcome->quiet ? outcome->level : device.kind;
}

std::optional<RunningDevice> QuietStates::runningOf(Entity entity) const {
    const Outcome* outcome = outcomeOf(entity);
    return outcome == nullptr ? std::nullopt : outcome->running;
}

} // namespace zvz
