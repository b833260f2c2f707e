#include "devices/quiet-states.hpp"

#include "actor/device-signal.hpp"
#include "assets/animation-playback.hpp"
#include "assets/animation-set.hpp"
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
#include "entity-world/registry.hpp"
#include "state-machine/state-machine.hpp"
#include "state-machine/state-timer.hpp"

#include <limits>
#include <optional>
#include <queue>
#include <utility>
#include <vector>

namespace zvz {
namespace {

// A scene's devices run quiet within a few hundred steps, though a chain of
// relays just entered goes on forwarding its first announcements for as many
// steps as it is long. A network still busy after several steps a device,
// or after this much work, echoes for good; one still waiting on a timer
// after this many steps in all (hours of game time) waits for good.
constexpr uint64_t stepBound = 1'000'000;
constexpr uint64_t busyStepsPerDevice = 4;
constexpr size_t workBound = 20'000'000;

constexpr size_t noNode = std::numeric_limits<size_t>::max();

enum class Model : uint8_t { inert, door, block, toggle, timedToggle, button, delay, relay, wall, fog };

struct Node {
    Entity entity;
    Model model = Model::inert;
    DeviceComponent device;
    std::vector<size_t> targets;
    // The first update after entering or settling reads no signal.
    bool readsNothingFirst = false;
    // A relay's first update sends its initial level.
    bool announces = false;
    // A timed toggle on, a button pressed, a wall in its blast: until when.
    bool running = false;
    double until = 0.0;
    double period = 0.0; // a timed toggle's on time, a button's, a wall's blast
    bool on = false;     // a toggle switched on; a relay lit
    bool destroyed = false;
    float delay = 0.0f;
    // A vector, not the device's deque: one that is empty holds no memory,
    // and a scene has far more relays than queued signals.
    std::vector<DelayedSignal> queue;
    // Whether the door or block reads its level each step, so that the
    // level it ends with is where it stands: one in a state of its own, or
    // one a signal reached in the run.
    bool levelDecides = false;
    bool reached = false;
};

StateFunction defaultUpdate(Registry& registry, Entity entity) {
    if (!registry.has<StateMachine>(entity)) {
        return nullptr;
    }
    const StateMachineInternal* machine = StateMachine::get({&registry, 0.0, entity}, "default");
    return machine == nullptr ? nullptr : machine->update;
}

std::optional<double> timerUntil(Registry& registry, Entity entity) {
    if (!registry.has<StateTimer>(entity)) {
        return std::nullopt;
    }
    return registry.get<StateTimer>(entity).until;
}

// How long a wall's blast lasts once it is struck: its "activate" animation.
double blastLength(Registry& registry, Entity entity) {
    if (!registry.has<AnimationComponent>(entity) || !registry.has<AnimationSet>(entity)) {
        return 0.0;
    }
    const Animation* animation = registry.get<AnimationSet>(entity).find("activate");
    if (animation == nullptr) {
        return 0.0;
    }
    return static_cast<double>(registry.get<AnimationComponent>(entity).speed * totalLength(*animation));
}

class DeviceRun {
  public:
    DeviceRun(Registry& registry, DeviceStepClock clock)
        : frame_(registry.hasContext<FrameCounter>() ? registry.context<FrameCounter>().value : 0),
          time_(clock.next), stepLength_(clock.stepLength) {
        gather(registry);
    }

    // Runs until nothing is on its way; false when the bound came first.
    bool runQuiet() {
        const uint64_t busyStepBound = busyStepsPerDevice * nodes_.size() + 10'000;
        uint64_t busySteps = 0;
        size_t work = 0;
        for (uint64_t steps = 0; steps < stepBound; ++steps) {
            if (arrivals_.empty()) {
                if (timers_.empty()) {
                    return true;
                }
                skipToNextTimer(steps);
            }
            const std::vector<size_t>& due = dueThisStep();
            for (const size_t node : due) {
                update(node);
            }
            work += due.size();
            busySteps += due.empty() ? 0 : 1;
            if (work > workBound || busySteps > busyStepBound) {
                return false;
            }
            ++frame_;
            time_ += stepLength_;
        }
        return false;
    }

    const std::vector<Node>& nodes() const { return nodes_; }
    size_t nodeOf(Entity entity) const {
        const auto found = nodeByIndex_.find(entity.index());
        return found == nodeByIndex_.end() ? noNode : found->second;
    }

  private:
    void gather(Registry& registry) {
        // Nodes in the order of the state machines' pass; devices without a
        // machine never run and go last.
        std::vector<Entity> order;
        for (const Entity entity : registry.storageFor<StateMachine>().set().dense()) {
            if (registry.has<DeviceComponent>(entity)) {
                order.push_back(entity);
            }
        }
        for (const Entity entity : registry.storageFor<DeviceComponent>().set().dense()) {
            if (!registry.has<StateMachine>(entity)) {
                order.push_back(entity);
            }
        }
        nodes_.reserve(order.size());
        for (const Entity entity : order) {
            nodeByIndex_.emplace(entity.index(), nodes_.size());
            nodes_.push_back(modelOf(registry, entity));
        }
        // A send reaches the first entity carrying the id, when it is a device.
        std::unordered_map<Uuid, size_t> firstCarrier;
        for (const Entity entity : registry.storageFor<EntityId>().set().dense()) {
            firstCarrier.emplace(registry.get<EntityId>(entity).uuid, nodeOf(entity));
        }
        const auto resolve = [&](const Uuid& id) {
            const auto found = firstCarrier.find(id);
            return found == firstCarrier.end() ? noNode : found->second;
        };
        for (Node& node : nodes_) {
            for (const Uuid& id : targetIds(registry, node)) {
                if (const size_t target = resolve(id); target != noNode) {
                    node.targets.push_back(target);
                }
            }
        }
        for (size_t index = 0; index < nodes_.size(); ++index) {
            Node& node = nodes_[index];
            if (node.device.stamp >= frame_) {
                arrive(index, node.device.stamp);
            }
            if (node.readsNothingFirst || node.announces) {
                arrive(index, frame_);
            }
            if (node.running) {
                wake(index, node.until);
            }
            if (!node.queue.empty()) {
                wake(index, node.queue.front().due);
            }
        }
    }

    static std::vector<Uuid> targetIds(Registry& registry, const Node& node) {
        std::vector<Uuid> ids;
        const auto add = [&](const std::vector<EntityReference>& references) {
            for (const EntityReference& reference : references) {
                ids.push_back(reference.entityId);
            }
        };
        switch (node.model) {
        case Model::toggle:
            ids.push_back(registry.get<ToggleDevice>(node.entity).activates.entityId);
            break;
        case Model::button:
            ids.push_back(registry.get<Button>(node.entity).activates.entityId);
            break;
        case Model::timedToggle:
            add(registry.get<TimedToggleDevice>(node.entity).activates);
            break;
        case Model::delay:
            add(registry.get<DelayDevice>(node.entity).activates);
            break;
        case Model::relay:
            add(registry.get<SignalDevice>(node.entity).activates);
            break;
        case Model::wall:
            ids = registry.get<ExplosiveWallDevice>(node.entity).activates;
            break;
        default:
            break;
        }
        return ids;
    }

    // The model of a device in the state it stands in; one in a state the
    // model does not know is inert.
    static Node modelOf(Registry& registry, Entity entity) {
        Node node;
        node.entity = entity;
        node.device = registry.get<DeviceComponent>(entity);
        const StateFunction update = defaultUpdate(registry, entity);
        if (update == nullptr) {
            return node;
        }
        if (registry.has<DoorDevice>(entity)) {
            node.model = Model::door;
            node.levelDecides = update == Door::idleClosedState || update == Door::idleOpenState ||
                                update == Door::openingState || update == Door::closingState;
        } else if (registry.has<ExtendingBlockZ>(entity)) {
            node.model = Model::block;
            node.levelDecides =
                update == ExtendingBlockZ::retractedState || update == ExtendingBlockZ::extendedState ||
                update == ExtendingBlockZ::extendingState || update == ExtendingBlockZ::retractingState;
        } else if (registry.has<ToggleDevice>(entity)) {
            node.model = Model::toggle;
            node.on = registry.get<ToggleDevice>(entity).state == ToggleState::on;
            node.readsNothingFirst = update == Toggle::init;
            if (update != Toggle::update && update != Toggle::init) {
                node.model = Model::inert;
            }
        } else if (registry.has<TimedToggleDevice>(entity)) {
            node.model = Model::timedToggle;
            node.period = static_cast<double>(registry.get<TimedToggleDevice>(entity).time);
            node.readsNothingFirst = update == TimedToggle::init;
            startRunning(registry, node, update == TimedToggle::onState);
        } else if (registry.has<Button>(entity)) {
            node.model = Model::button;
            node.period = Button::pressedTime;
            node.readsNothingFirst = update == Button::init;
            startRunning(registry, node, update == Button::pressedState);
        } else if (registry.has<DelayDevice>(entity)) {
            const DelayDevice& delay = registry.get<DelayDevice>(entity);
            node.model = Model::delay;
            node.delay = delay.delay;
            node.queue.assign(delay.queue.begin(), delay.queue.end());
            node.readsNothingFirst = update == DelayDevice::init || update == DelayDevice::firstStepSettled;
        } else if (registry.has<SignalDevice>(entity)) {
            node.model = Model::relay;
            node.on = !registry.get<SignalDevice>(entity).isOff;
            node.readsNothingFirst = update == SignalDevice::firstStepSettled;
            node.announces = update == SignalDevice::init;
        } else if (registry.has<ExplosiveWallDevice>(entity)) {
            node.model = Model::wall;
            node.destroyed = registry.get<ExplosiveWallDevice>(entity).state == ExplosiveWallState::destroyed;
            node.period = blastLength(registry, entity);
            node.readsNothingFirst = update == ExplosiveWallDevice::init;
            startRunning(registry, node, update == ExplosiveWallDevice::explodeState);
            if (update != ExplosiveWallDevice::idleState && update != ExplosiveWallDevice::explodeState &&
                update != ExplosiveWallDevice::init) {
                node.model = Model::inert;
            }
        } else if (registry.has<FogOfWar>(entity)) {
            node.model =
                update == FogOfWar::hiddenState || update == FogOfWar::init ? Model::fog : Model::inert;
            node.readsNothingFirst = update == FogOfWar::init;
        }
        return node;
    }

    // A timer that is not set is done at once.
    static void startRunning(Registry& registry, Node& node, bool running) {
        node.running = running;
        if (running) {
            node.until = timerUntil(registry, node.entity).value_or(-std::numeric_limits<double>::infinity());
        }
    }

    void arrive(size_t node, uint64_t frame) { arrivals_.push({frame, node}); }
    void wake(size_t node, double time) { timers_.push({time, node}); }

    // Steps in which nothing arrives and no time comes change nothing: the
    // clock goes on as the world step's would. A time that is not a number
    // or never comes leaves nothing waiting.
    void skipToNextTimer(uint64_t& steps) {
        while (!timers_.empty() && !(timers_.top().first < std::numeric_limits<double>::infinity())) {
            timers_.pop();
        }
        while (!timers_.empty() && time_ < timers_.top().first && steps < stepBound) {
            ++frame_;
            time_ += stepLength_;
            ++steps;
        }
    }

    // The devices that run in this step, in the pass's order: those an edge
    // reaches now and those whose time has come. Running one that has
    // nothing to do changes nothing.
    const std::vector<size_t>& dueThisStep() {
        std::vector<size_t>& due = due_;
        due.clear();
        while (!arrivals_.empty() && arrivals_.top().first <= frame_) {
            due.push_back(arrivals_.top().second);
            arrivals_.pop();
        }
        while (!timers_.empty() && timers_.top().first <= time_) {
            due.push_back(timers_.top().second);
            timers_.pop();
        }
        std::ranges::sort(due);
        const auto repeated = std::ranges::unique(due);
        due.erase(repeated.begin(), repeated.end());
        return due;
    }

    std::optional<SignalKind> edge(const Node& node) const {
        if (node.device.stamp != frame_) {
            return std::nullopt;
        }
        return node.device.kind;
    }

    // An on or a press of this step; a press is consumed by an off to itself.
    bool take(size_t index) {
        const std::optional<SignalKind> kind = edge(nodes_[index]);
        if (kind == SignalKind::press) {
            send(index, SignalKind::off);
        }
        return kind == SignalKind::on || kind == SignalKind::press;
    }

    void send(size_t target, SignalKind kind) {
        DeviceComponent& device = nodes_[target].device;
        device.time = time_;
        device.stamp = frame_ + 1;
        device.kind = kind;
        nodes_[target].reached = true;
        arrive(target, frame_ + 1);
    }

    void sendToTargets(size_t index, SignalKind kind) {
        // No send adds a node or changes a list of targets.
        for (const size_t target : nodes_[index].targets) {
            send(target, kind);
        }
    }

    void update(size_t index) {
        Node& node = nodes_[index];
        if (node.readsNothingFirst) {
            node.readsNothingFirst = false;
            return;
        }
        if (node.announces) {
            node.announces = false;
            sendToTargets(index, node.on ? SignalKind::on : SignalKind::off);
            return;
        }
        switch (node.model) {
        case Model::toggle:
            return updateToggle(index);
        case Model::timedToggle:
        case Model::button:
            return updatePulse(index);
        case Model::delay:
            return updateDelay(index);
        case Model::relay:
            return updateRelay(index);
        case Model::wall:
            return updateWall(index);
        case Model::fog:
            if (!nodes_[index].destroyed && take(index)) {
                nodes_[index].destroyed = true;
            }
            return;
        default:
            return;
        }
    }

    void updateToggle(size_t index) {
        if (!take(index)) {
            return;
        }
        Node& node = nodes_[index];
        node.on = !node.on;
        sendToTargets(index, node.on ? SignalKind::on : SignalKind::off);
    }

    // A timed toggle's window and a button's press: on when taken, off when
    // the time is up; a second activation ends a timed toggle's window.
    void updatePulse(size_t index) {
        Node& node = nodes_[index];
        if (!node.running) {
            if (take(index)) {
                node.running = true;
                node.until = time_ + node.period;
                wake(index, node.until);
                sendToTargets(index, SignalKind::on);
            }
            return;
        }
        const bool secondActivation = node.model == Model::timedToggle && take(index);
        if (secondActivation || time_ >= node.until) {
            node.running = false;
            sendToTargets(index, SignalKind::off);
        }
    }

    void updateDelay(size_t index) {
        Node& node = nodes_[index];
        if (const std::optional<SignalKind> kind = edge(node)) {
            node.queue.push_back(
                {time_ + static_cast<double>(node.delay), {node.device.time, frame_, *kind}});
        }
        if (node.queue.empty() || !(time_ >= node.queue.front().due)) {
            if (!node.queue.empty()) {
                wake(index, node.queue.front().due);
            }
            return;
        }
        const SignalKind kind = node.queue.front().signal.kind;
        node.queue.erase(node.queue.begin());
        if (!node.queue.empty()) {
            wake(index, node.queue.front().due);
        }
        sendToTargets(index, kind == SignalKind::off ? SignalKind::off : SignalKind::on);
        if (kind == SignalKind::press) {
            send(index, SignalKind::off);
        }
    }

    void updateRelay(size_t index) {
        const std::optional<SignalKind> kind = edge(nodes_[index]);
        if (!kind) {
            return;
        }
        nodes_[index].on = kind != SignalKind::off;
        sendToTargets(index, nodes_[index].on ? SignalKind::on : SignalKind::off);
        if (kind == SignalKind::press) {
            send(index, SignalKind::off);
        }
    }

    // Struck, the wall counts as destroyed at once and signals its targets
    // when its blast is over.
    void updateWall(size_t index) {
        Node& node = nodes_[index];
        if (node.running) {
            if (time_ >= node.until) {
                node.running = false;
                sendToTargets(index, SignalKind::on);
            }
            return;
        }
        if (!node.destroyed && take(index)) {
            node.destroyed = true;
            node.running = true;
            node.until = time_ + node.period;
            wake(index, node.until);
        }
    }

    using Arrival = std::pair<uint64_t, size_t>;
    using Timer = std::pair<double, size_t>;

    std::vector<Node> nodes_;
    std::unordered_map<uint32_t, size_t> nodeByIndex_;
    std::priority_queue<Arrival, std::vector<Arrival>, std::greater<>> arrivals_;
    std::priority_queue<Timer, std::vector<Timer>, std::greater<>> timers_;
    std::vector<size_t> due_;
    uint64_t frame_;
    double time_;
    double stepLength_;
};

} // namespace

QuietStates::QuietStates(Registry& registry, DeviceStepClock clock) {
    DeviceRun run(registry, clock);
    ranQuiet_ = run.runQuiet();
    if (!ranQuiet_) {
        return;
    }
    for (const Node& node : run.nodes()) {
        outcomes_.emplace(node.entity.index(), Outcome{.level = static_cast<uint8_t>(node.device.kind),
                                                       .levelDecides = node.levelDecides || node.reached,
                                                       .switchedOn = node.on,
                                                       .destroyed = node.destroyed});
    }
}

const QuietStates::Outcome* QuietStates::outcomeOf(Entity entity) const {
    const auto found = outcomes_.find(entity.index());
    return found == outcomes_.end() ? nullptr : &found->second;
}

DoorState QuietStates::of(Entity entity, const DoorDevice& device) const {
    const Outcome* outcome = outcomeOf(entity);
    if (outcome == nullptr || !outcome->levelDecides) {
        return device.state;
    }
    switch (static_cast<SignalKind>(outcome->level)) {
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
    const Outcome* outcome = outcomeOf(entity);
    if (outcome == nullptr || !outcome->levelDecides) {
        return device.state;
    }
    const bool offBit = static_cast<SignalKind>(outcome->level) == SignalKind::off;
    return offBit == device.initialState ? ExtendingBlockZState::extended : ExtendingBlockZState::retracted;
}

ToggleState QuietStates::of(Entity entity, const ToggleDevice& device) const {
    const Outcome* outcome = outcomeOf(entity);
    if (outcome == nullptr) {
        return device.state;
    }
    return outcome->switchedOn ? ToggleState::on : ToggleState::off;
}

FogOfWarState QuietStates::of(Entity entity, const FogOfWar& device) const {
    const Outcome* outcome = outcomeOf(entity);
    return outcome != nullptr && outcome->destroyed ? FogOfWarState::destroyed : device.state;
}

ExplosiveWallState QuietStates::of(Entity entity, const ExplosiveWallDevice& device) const {
    const Outcome* outcome = outcomeOf(entity);
    return outcome != nullptr && outcome->destroyed ? ExplosiveWallState::destroyed : device.state;
}

// Only the player opens, breaks or fires these.
ChestState QuietStates::of(Entity, const Chest& device) const {
    return device.state;
}

DestructibleTileState QuietStates::of(Entity, const DestructibleTile& device) const {
    return device.state;
}

EnterAreaActivatorState QuietStates::of(Entity, const EnterAreaActivator& device) const {
    return device.state;
}

} // namespace zvz
