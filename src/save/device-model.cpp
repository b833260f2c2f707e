/*
 * Turns the live devices into a `DeviceModel` that the collecting run steps without touching the
 * world. `gather` copies each device into a `ModelNode` in the state machines' pass order, and
 * `modelOf` picks its behaviour from its kind component and the update function its "default"
 * machine stands in. `wire` then resolves each send to a node index, `findNetworks` splits the
 * nodes into networks, `findForwardingRings` marks relays and delay devices in rings, and
 * `findRelayRuns` groups relay chains into lines. Each step reads what the ones before it filled
 * in, so the constructor's order of calls matters.
 */
#include "save/device-model.hpp"

#include "assets/animation-playback.hpp"
#include "assets/animation-set.hpp"
#include "devices/button.hpp"
#include "devices/chest.hpp"
#include "devices/door.hpp"
#include "devices/explosive-wall.hpp"
#include "devices/extending-block-z.hpp"
#include "devices/fog-of-war.hpp"
#include "devices/signal-device.hpp"
#include "devices/timed-toggle.hpp"
#include "devices/toggle.hpp"
#include "entity-world/entity-id.hpp"
#include "entity-world/registry.hpp"
#include "scene/camera-settings.hpp"
#include "state-machine/state-machine.hpp"
#include "state-machine/state-timer.hpp"

#include <algorithm>
#include <numeric>
#include <optional>

namespace zvz {
namespace {

// Null when the entity has no state machine or no machine named "default"; `modelOf` then leaves
// the node inert.
StateFunction defaultUpdate(Registry& registry, Entity entity) {
    if (!registry.has<StateMachine>(entity)) {
        return nullptr;
    }
    const StateMachineInternal* machine = StateMachine::get({&registry, 0.0, entity}, "default");
    return machine == nullptr ? nullptr : machine->update;
}

// Empty when the entity has no `StateTimer`; callers turn that into minus infinity.
std::optional<double> timerUntil(Registry& registry, Entity entity) {
    if (!registry.has<StateTimer>(entity)) {
        return std::nullopt;
    }
    return registry.get<StateTimer>(entity).until;
}

// How long a wall's blast lasts once it is struck: its "activate" animation.
double blastLength(Registry& registry, Entity entity) {
    // Zero when the entity lacks either component or an "activate" animation; otherwise the
    // playback speed times the animation's total length.
    if (!registry.has<AnimationComponent>(entity) || !registry.has<AnimationSet>(entity)) {
        return 0.0;
    }
    const Animation* animation = registry.get<AnimationSet>(entity).find("activate");
    if (animation == nullptr) {
        return 0.0;
    }
    return static_cast<double>(registry.get<AnimationComponent>(entity).speed * totalLength(*animation));
}

// A timer that is not set is done at once.
void startRunning(Registry& registry, ModelNode& node, bool running) {
    // `until` is only written when running, so a node that is not running keeps its default of
    // zero.
    node.running = running;
    if (running) {
        node.until = timerUntil(registry, node.entity).value_or(-std::numeric_limits<double>::infinity());
    }
}

// The storages of every kind the model knows, looked up once: a scene of a
// hundred thousand devices asks each of them about every device.
struct KindStorages {
    // References into the registry's storages; this only lives on `gather`'s stack while the
    // registry stands.
    explicit KindStorages(Registry& registry)
        : devices(registry.storageFor<DeviceComponent>()), doors(registry.storageFor<DoorDevice>()),
          blocks(registry.storageFor<ExtendingBlockZ>()), toggles(registry.storageFor<ToggleDevice>()),
          timedToggles(registry.storageFor<TimedToggleDevice>()), buttons(registry.storageFor<Button>()),
          delays(registry.storageFor<DelayDevice>()), relays(registry.storageFor<SignalDevice>()),
          walls(registry.storageFor<ExplosiveWallDevice>()), fogs(registry.storageFor<FogOfWar>()),
          chests(registry.storageFor<Chest>()), cameraAreas(registry.storageFor<CameraSettings>()) {}

    TypedStorage<DeviceComponent>& devices;
    TypedStorage<DoorDevice>& doors;
    TypedStorage<ExtendingBlockZ>& blocks;
    TypedStorage<ToggleDevice>& toggles;
    TypedStorage<TimedToggleDevice>& timedToggles;
    TypedStorage<Button>& buttons;
    TypedStorage<DelayDevice>& delays;
    TypedStorage<SignalDevice>& relays;
    TypedStorage<ExplosiveWallDevice>& walls;
    TypedStorage<FogOfWar>& fogs;
    TypedStorage<Chest>& chests;
    TypedStorage<CameraSettings>& cameraAreas;
};

// Membership through the storage's set, skipping a lookup by type in the registry for each device.
template <class T> bool holds(TypedStorage<T>& storage, Entity entity) {
    return storage.set().contains(entity);
}

// The model of a device in the state it stands in.
ModelNode modelOf(Registry& registry, KindStorages& kinds, Entity entity) {
    // The node starts inert with a copy of the device's signal record. The kinds are tried in a
    // fixed order, and the first storage holding the entity decides its model.
    ModelNode node;
    node.entity = entity;
    node.device = kinds.devices.valueOf(entity);
    const StateFunction update = defaultUpdate(registry, entity);
    if (update == nullptr) {
        return node;
    }
    if (holds(kinds.doors, entity)) {
        node.model = Model::door;
        // Only the four states the model knows let the level decide; any other door state leaves
        // this false.
        node.levelDecides = update == Door::idleClosedState || update == Door::idleOpenState ||
                            update == Door::openingState || update == Door::closingState;
    } else if (holds(kinds.blocks, entity)) {
        node.model = Model::block;
        node.levelDecides =
            update == ExtendingBlockZ::retractedState || update == ExtendingBlockZ::extendedState ||
            update == ExtendingBlockZ::extendingState || update == ExtendingBlockZ::retractingState;
        // Only a block in its movement waits on its timer.
        node.moving = update == ExtendingBlockZ::extendingState || update == ExtendingBlockZ::retractingState;
        if (node.moving) {
            node.until = timerUntil(registry, entity).value_or(-std::numeric_limits<double>::infinity());
        }
        const ExtendingBlockZState state = kinds.blocks.valueOf(entity).state;
        // Set only where the update and the stored state disagree: for example `extendedState`
        // with a stored state of `retracted` gives `standing` extended.
        if (update == ExtendingBlockZ::extendedState && state != ExtendingBlockZState::extended) {
            node.standing = ExtendingBlockZState::extended;
        } else if (update == ExtendingBlockZ::retractedState && state != ExtendingBlockZState::retracted) {
            node.standing = ExtendingBlockZState::retracted;
        }
    } else if (holds(kinds.toggles, entity)) {
        node.on = kinds.toggles.valueOf(entity).state == ToggleState::on;
        node.readsNothingFirst = update == Toggle::init;
        // Any other toggle state is inert, though `on` is still copied from the component.
        node.model = update == Toggle::update || update == Toggle::init ? Model::toggle : Model::inert;
    } else if (holds(kinds.timedToggles, entity)) {
        node.model = Model::timedToggle;
        // The component's time, widened to double for comparison with the run's clock.
        node.period = static_cast<double>(kinds.timedToggles.valueOf(entity).time);
        node.readsNothingFirst = update == TimedToggle::init;
        startRunning(registry, node, update == TimedToggle::onState);
    } else if (holds(kinds.buttons, entity)) {
        node.model = Model::button;
        node.period = Button::pressedTime;
        node.readsNothingFirst = update == Button::init;
        startRunning(registry, node, update == Button::pressedState);
    } else if (holds(kinds.delays, entity)) {
        const DelayDevice& delay = kinds.delays.valueOf(entity);
        node.model = Model::delay;
        node.delay = delay.delay;
        node.on = delay.isOn;
        // Copied oldest first, so the model queue's front is the next signal due.
        node.queue.assign(delay.queue.begin(), delay.queue.end());
        node.readsNothingFirst = update == DelayDevice::init || update == DelayDevice::firstStepSettled;
    } else if (holds(kinds.relays, entity)) {
        node.model = Model::relay;
        node.on = !kinds.relays.valueOf(entity).isOff;
        node.readsNothingFirst = update == SignalDevice::firstStepSettled;
        // A relay in `init` still has to send its starting lamp; one in `firstStepSettled` only
        // skips its first read.
        node.announces = update == SignalDevice::init;
    } else if (holds(kinds.walls, entity)) {
        node.model = Model::wall;
        node.destroyed = kinds.walls.valueOf(entity).state == ExplosiveWallState::destroyed;
        node.period = blastLength(registry, entity);
        node.readsNothingFirst = update == ExplosiveWallDevice::init;
        startRunning(registry, node, update == ExplosiveWallDevice::explodeState);
        // `running` and `until` are set before this, so an inert wall keeps them as they were
        // read.
        if (update != ExplosiveWallDevice::idleState && update != ExplosiveWallDevice::explodeState &&
            update != ExplosiveWallDevice::init) {
            node.model = Model::inert;
        }
    } else if (holds(kinds.fogs, entity)) {
        // Only a hidden fog or one starting up still waits for an activation.
        node.model = update == FogOfWar::hiddenState || update == FogOfWar::init ? Model::fog : Model::inert;
        node.readsNothingFirst = update == FogOfWar::init;
    } else if (holds(kinds.chests, entity)) {
        // Only a closed chest waits for an activation; one opening is busy.
        const bool closed = kinds.chests.valueOf(entity).state == ChestState::closed;
        node.readsNothingFirst = update == Chest::init;
        node.model =
            closed && (update == Chest::closedState || update == Chest::init) ? Model::chest : Model::inert;
    } else if (holds(kinds.cameraAreas, entity)) {
        node.model = Model::cameraArea;
        // The area's enabled flag becomes `on`, which the run flips on each taken on or press.
        node.on = kinds.cameraAreas.valueOf(entity).active;
        node.readsNothingFirst =
            update == CameraSettings::initialState || update == CameraSettings::firstStepSettled;
    }
    return node;
}

bool isForwarder(const ModelNode& node) {
    return node.model == Model::relay || node.model == Model::delay;
}

// Union-find with path halving: each node passed is pointed at its grandparent. For parents 3→2,
// 2→1, 1→0, 0→0, starting at 3 sets parents[3]=1, then parents[1]=0, and returns 0.
size_t findRoot(std::vector<size_t>& parents, size_t node) {
    while (parents[node] != node) {
        parents[node] = parents[parents[node]];
        node = parents[node];
    }
    return node;
}

} // namespace

// With frame 10: stamp 9 is stale and not read; stamp 10 is read unless the node announces or
// reads nothing first; stamp 11 is read.
bool isReadEdge(const ModelNode& node, uint64_t frame) {
    if (node.device.stamp < frame || node.device.stamp == noEdgeStamp) {
        return false;
    }
    return node.device.stamp != frame || !(node.announces || node.readsNothingFirst);
}

// `wire` needs `nodeByIndex_` from `gather`; the later passes need the targets; `findRelayRuns`
// needs `forwardsForever`.
DeviceModel::DeviceModel(Registry& registry, uint64_t frame, const FirstCarriers& carriers)
    : firstFrame(frame) {
    gather(registry);
    wire(registry, carriers);
    findNetworks();
    findForwardingRings();
    findRelayRuns();
}

void DeviceModel::gather(Registry& registry) {
    // In the order of the state machines' pass; devices without a machine
    // never run and go last.
    std::vector<Entity> order;
    // The dense order of the machines' storage is taken as the pass order.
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
    nodes.reserve(order.size());
    KindStorages kinds(registry);
    for (const Entity entity : order) {
        // The table grows to the largest index seen; indices of entities that are not devices stay
        // `noNode`.
        if (entity.index() >= nodeByIndex_.size()) {
            nodeByIndex_.resize(entity.index() + 1, noNode);
        }
        nodeByIndex_[entity.index()] = nodes.size();
        nodes.push_back(modelOf(registry, kinds, entity));
    }
}

void DeviceModel::wire(Registry& registry, const FirstCarriers& carriers) {
    // A send reaches the first entity carrying the id, when it is a device.
    const auto add = [&](ModelNode& node, const Uuid& id) {
        if (const auto found = carriers.byId.find(id); found != carriers.byId.end()) {
            if (const size_t target = nodeOf(found->second); target != noNode) {
                node.targets.push_back(target);
            }
        }
    };
    const auto addAll = [&](ModelNode& node, const std::vector<EntityReference>& references) {
        for (const EntityReference& reference : references) {
            add(node, reference.entityId);
        }
    };
    for (ModelNode& node : nodes) {
        // Only these six models send; all others keep an empty target list.
        switch (node.model) {
        case Model::toggle:
            add(node, registry.get<ToggleDevice>(node.entity).activates.entityId);
            break;
        case Model::button:
            add(node, registry.get<Button>(node.entity).activates.entityId);
            break;
        case Model::timedToggle:
            addAll(node, registry.get<TimedToggleDevice>(node.entity).activates);
            break;
        case Model::delay:
            addAll(node, registry.get<DelayDevice>(node.entity).activates);
            break;
        case Model::relay:
            addAll(node, registry.get<SignalDevice>(node.entity).activates);
            break;
        case Model::wall:
            // A wall's `activates` holds Uuids themselves, not references.
            for (const Uuid& id : registry.get<ExplosiveWallDevice>(node.entity).activates) {
                add(node, id);
            }
            break;
        default:
            break;
        }
    }
}

void DeviceModel::findNetworks() {
    // Each node starts as its own root; direction is ignored, so a node and any node it signals
    // share a network.
    std::vector<size_t> parents(nodes.size());
    std::iota(parents.begin(), parents.end(), size_t{0});
    for (size_t index = 0; index < nodes.size(); ++index) {
        for (const size_t target : nodes[index].targets) {
            // The source's root is hung under the target's root, which joins the two sets.
            parents[findRoot(parents, index)] = findRoot(parents, target);
        }
    }
    std::vector<size_t> networkOfRoot(nodes.size(), noNode);
    // Numbers go out in node order as each new root is met, so they run from 0 to `networkCount -
    // 1` with no gaps.
    for (size_t index = 0; index < nodes.size(); ++index) {
        size_t& network = networkOfRoot[findRoot(parents, index)];
        if (network == noNode) {
            network = networkCount++;
        }
        nodes[index].network = network;
    }
}

// Strongly connected parts of the relays and delay devices, by Tarjan's
// walk with a stack of our own: a ring of a hundred thousand relays must not
// take as many frames of the program's stack.
void DeviceModel::findForwardingRings() {
    // `order` is the visit number, and `lowest` the smallest visit number reachable through nodes
    // still on `stack`.
    constexpr size_t unvisited = noNode;
    std::vector<size_t> order(nodes.size(), unvisited);
    std::vector<size_t> lowest(nodes.size(), 0);
    std::vector<bool> onStack(nodes.size(), false);
    std::vector<size_t> stack;
    struct Frame {
        size_t node;
        size_t nextTarget;
    };
    std::vector<Frame> walk;
    size_t counter = 0;
    for (size_t start = 0; start < nodes.size(); ++start) {
        // Only forwarders start a walk, and other targets are skipped below, so a ring found
        // passes only through relays and delay devices.
        if (!isForwarder(nodes[start]) || order[start] != unvisited) {
            continue;
        }
        walk.push_back({start, 0});
        order[start] = lowest[start] = counter++;
        stack.push_back(start);
        onStack[start] = true;
        while (!walk.empty()) {
            Frame& frame = walk.back();
            const std::vector<size_t>& targets = nodes[frame.node].targets;
            if (frame.nextTarget < targets.size()) {
                const size_t target = targets[frame.nextTarget++];
                // A relay that signals itself is a ring of one, which the count of members below
                // would not mark.
                if (target == frame.node) {
                    nodes[target].forwardsForever = true;
                } else if (!isForwarder(nodes[target])) {
                    continue;
                } else if (order[target] == unvisited) {
                    order[target] = lowest[target] = counter++;
                    stack.push_back(target);
                    onStack[target] = true;
                    walk.push_back({target, 0});
                } else if (onStack[target]) {
                    // A target still on the stack closes a cycle back to it.
                    lowest[frame.node] = std::min(lowest[frame.node], order[target]);
                }
                // One target per turn; `frame` is fetched again next turn because `push_back` may
                // have moved the walk's storage.
                continue;
            }
            const size_t done = frame.node;
            walk.pop_back();
            if (!walk.empty()) {
                // The finished node's `lowest` passes up to the node that reached it.
                lowest[walk.back().node] = std::min(lowest[walk.back().node], lowest[done]);
            }
            // Only the first-visited node of a strongly connected part has `lowest` equal to its
            // `order`.
            if (lowest[done] != order[done]) {
                continue;
            }
            size_t members = 0;
            const size_t base = stack.size();
            size_t top = base;
            // Counts from the stack's top down to `done`; the part is everything pushed after it
            // and it.
            do {
                --top;
                ++members;
            } while (stack[top] != done);
            for (size_t index = top; index < base; ++index) {
                onStack[stack[index]] = false;
                // A part of one is a ring only through its own self-target, which was marked
                // above.
                if (members > 1) {
                    nodes[stack[index]].forwardsForever = true;
                }
            }
            // Pops the finished part, so `onStack` and `stack` agree again.
            stack.resize(top);
        }
    }
}

void DeviceModel::findRelayRuns() {
    // Each node's one driver, where all that signals it comes from one node.
    std::vector<size_t> soleDriver(nodes.size(), noNode);
    std::vector<bool> manyDrivers(nodes.size(), false);
    for (size_t index = 0; index < nodes.size(); ++index) {
        for (const size_t target : nodes[index].targets) {
            if (soleDriver[target] == noNode) {
                soleDriver[target] = index;
            } else if (soleDriver[target] != index) {
                manyDrivers[target] = true;
            }
        }
    }
    // `noNode` when nothing drives the node or more than one node does.
    const auto onlyDriver = [&](size_t node) { return manyDrivers[node] ? noNode : soleDriver[node]; };
    // A press waiting on a node makes it write to itself: it is a second
    // writer of its record.
    const auto pressWaits = [&](size_t node) {
        return nodes[node].device.kind == SignalKind::press && isReadEdge(nodes[node], firstFrame);
    };
    // Repeats of one target count as one: {5, 5} gives 5, {5, 6} and {} give `noNode`.
    const auto oneTarget = [&](size_t node) {
        const std::vector<size_t>& targets = nodes[node].targets;
        if (targets.empty() || std::ranges::any_of(targets, [&](size_t t) { return t != targets.front(); })) {
            return noNode;
        }
        return targets.front();
    };
    // A link: a relay that only a relay drives, whose one target it alone
    // drives. What reaches it is an on or an off, one a step, from one
    // writer, and what it sends has one reader.
    std::vector<bool> link(nodes.size(), false);
    for (size_t index = 0; index < nodes.size(); ++index) {
        const ModelNode& node = nodes[index];
        const size_t driver = onlyDriver(index);
        const size_t target = oneTarget(index);
        // A link needs a relay driver and a target other than itself whose only driver it is; a
        // ring member or a node where a press waits is never a link.
        link[index] = node.model == Model::relay && !node.forwardsForever && driver != noNode &&
                      nodes[driver].model == Model::relay && target != noNode && target != index &&
                      onlyDriver(target) == index && !pressWaits(index) && !pressWaits(target);
    }
    for (size_t head = 0; head < nodes.size(); ++head) {
        // A head is a link whose driver is not a link; its driver is never `noNode`, because every
        // link has one.
        if (!link[head] || link[onlyDriver(head)]) {
            continue;
        }
        RelayRun run;
        // Follows one target per link; positions count from 1 in chain order, and the walk stops
        // at the first node that is not a link.
        for (size_t next = head; next != noNode && link[next]; next = oneTarget(next)) {
            nodes[next].run = runs.size();
            nodes[next].position = run.links.size() + 1;
            run.links.push_back(next);
        }
        // Never `noNode`: the last link, like every link, has one target.
        run.target = oneTarget(run.links.back());
        // What the links hold already: an edge waiting, a first announcement.
        for (const size_t member : run.links) {
            const ModelNode& node = nodes[member];
            if (isReadEdge(node, firstFrame)) {
                // A waiting edge is read by this link at its own stamp.
                run.passing.push_back({node.position, node.device.stamp, node.device.kind});
            }
            if (node.announces) {
                // The starting lamp is sent to the next position and read there at the step after
                // `firstFrame`: a lit link at position 2 with `firstFrame` 10 gives {3, 11, on}.
                run.passing.push_back(
                    {node.position + 1, firstFrame + 1, node.on ? SignalKind::on : SignalKind::off});
            }
        }
        runs.push_back(std::move(run));
    }
}

} // namespace zvz
